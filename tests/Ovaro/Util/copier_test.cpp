/*
 * Checks how Copier::Copy carries members from one object to another by their registered
 * descriptions. The sample types describe fields, a static field and properties whose accessors
 * count calls or throw, so a test can tell a copied member from a skipped or refused one. The
 * fixture registers these types, source() supplies a filled record and lines() returns the log,
 * whose exact content is part of the expected behaviour. Copies between two different types, and
 * between scene objects, end with a success line; copies within one record type or between
 * behaviours do not.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Ovaro/Util/Copier.h"
#include "engine/codec/Describe.h"
#include "engine/core/SceneObject.h"
#include "tests/support/World.h"

namespace copier_test {

using engine::meta::TypeBuilder;

// A record with every kind of member the copier meets.
struct Settings {
  int volume = 0;
  std::string label;
  // A pointer member, to tell a shared reference from a deep copy.
  std::shared_ptr<std::vector<int>> shared;
  int hidden = 0;
  static inline int counter = 0;

  int guarded = 0;
  int level = 0;
  int readOnly = 0;
  int old = 0;
  // Mutable because the getter receives a const record and still has to count the read.
  mutable int oldReads = 0;
  int oldWrites = 0;

  // The order here shows in the log: the tests expect lines for properties first, then for fields,
  // each group in the order described.
  static void describe(TypeBuilder<Settings>& t) {
    t.field("volume", &Settings::volume)
        .field("label", &Settings::label)
        .field("shared", &Settings::shared)
        .field("hidden", &Settings::hidden, engine::meta::kPrivate)
        .staticField("counter", &counter)
        .property(
            "Guarded", [](const Settings& s) { return s.guarded; },
            [](Settings& s, const int& v) {
              // Thrown before the assignment, so a refused write leaves the target's old value in
              // place.
              if (v < 0) throw std::invalid_argument("Guarded must not be negative");
              s.guarded = v;
            })
        .property(
            "Level", [](const Settings& s) { return s.level; }, [](Settings& s, const int& v) { s.level = v; })
        .property("ReadOnly", [](const Settings& s) { return s.readOnly; })
        .property(
            "Old",
            [](const Settings& s) {
              ++s.oldReads;
              return s.old;
            },
            [](Settings& s, const int& v) {
              ++s.oldWrites;
              s.old = v;
            },
            engine::meta::kObsolete);
  }
};

// The same public face without the field "label".
struct Slim {
  int volume = 0;
  std::shared_ptr<std::vector<int>> shared;
  int hidden = 0;
  static inline int counter = 0;
  int guarded = 0;
  int level = 0;
  int readOnly = 0;

  // The property "Old" is absent as well, yet no line is expected for it, because an obsolete
  // property is passed over before the target matters.
  static void describe(TypeBuilder<Slim>& t) {
    t.field("volume", &Slim::volume)
        .field("shared", &Slim::shared)
        .field("hidden", &Slim::hidden, engine::meta::kPrivate)
        .staticField("counter", &counter)
        .property(
            "Guarded", [](const Slim& s) { return s.guarded; }, [](Slim& s, const int& v) { s.guarded = v; })
        .property(
            "Level", [](const Slim& s) { return s.level; }, [](Slim& s, const int& v) { s.level = v; })
        .property("ReadOnly", [](const Slim& s) { return s.readOnly; });
  }
};

// Differs from Settings in member types and lacks one property.
struct Mismatch {
  // A double where Settings has an int: the copier is expected to log the field and leave it at 0,
  // not to convert the number.
  double volume = 0;
  std::string label;
  int guarded = 0;
  static void describe(TypeBuilder<Mismatch>& t) {
    t.field("volume", &Mismatch::volume)
        .field("label", &Mismatch::label)
        .property(
            "Guarded", [](const Mismatch& s) { return s.guarded; }, [](Mismatch& s, const int& v) { s.guarded = v; });
  }
};

// A component whose members are only known from its run-time type.
class Probe : public engine::Behaviour {
 public:
  int power = 0;
  std::string mode;
  static void describe(TypeBuilder<Probe>& t) { t.field("power", &Probe::power).field("mode", &Probe::mode); }
};

}  // namespace copier_test

namespace Ovaro {
namespace {

using copier_test::Mismatch;
using copier_test::Probe;
using copier_test::Settings;
using copier_test::Slim;

class CopierTest : public tamble::testing::WorldTest {
 protected:
  // Runs before every test, so the same types are registered again and again under the same names.
  CopierTest() {
    engine::meta::registerType<Settings>("CopierTest.Settings");
    engine::meta::registerType<Slim>("CopierTest.Slim");
    engine::meta::registerType<Mismatch>("CopierTest.Mismatch");
    engine::meta::registerType<Probe>("CopierTest.Probe");
  }
  // Keeps only the texts, in order. Comparing the whole list also proves that nothing else was
  // logged.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const engine::LogLine& l : log->lines()) out.push_back(l.text);
    return out;
  }
  // Every member set here differs from its default, so one that was not copied shows up as zero or
  // empty in the target.
  static Settings source() {
    Settings s;
    s.volume = 7;
    s.label = "loud";
    s.shared = std::make_shared<std::vector<int>>(std::vector<int>{1, 2});
    s.hidden = 99;
    s.guarded = 3;
    s.level = 4;
    s.readOnly = 5;
    s.old = 6;
    return s;
  }
};

// Level is described after Guarded and still arrives as 4, so a setter that throws does not end
// the copy.
TEST_F(CopierTest, SameTypeCopiesEveryPublicMemberAndLogsTheSetterThatThrows) {
  Settings from = source();
  from.guarded = -1;  // the target's setter refuses it
  Settings to;
  Copier::Copy(from, to);

  EXPECT_EQ(lines(), (std::vector<std::string>{"property writing error: Guarded"}));  // and no closing line
  EXPECT_EQ(to.guarded, 0);
  EXPECT_EQ(to.level, 4);
  EXPECT_EQ(to.volume, 7);
  EXPECT_EQ(to.label, "loud");
  EXPECT_EQ(to.shared, from.shared);  // the same object, not a copy of it
  EXPECT_EQ(to.hidden, 0);            // not public
  EXPECT_EQ(to.readOnly, 0);          // cannot be written: skipped without a line
}

TEST_F(CopierTest, ObsoletePropertyIsNeitherReadNorWritten) {
  Settings from = source();
  Settings to;
  Copier::Copy(from, to);
  EXPECT_EQ(from.oldReads, 0);
  EXPECT_EQ(to.oldWrites, 0);
  EXPECT_EQ(to.old, 0);
  EXPECT_TRUE(lines().empty());
}

// ReadOnly exists in Slim but has no setter, and gives no line. Only the missing label is
// reported, and the closing line still follows.
TEST_F(CopierTest, TwoTypesLogTheMissingFieldThenSuccess) {
  Settings from = source();
  Slim to;
  Copier::Copy<Settings, Slim>(from, to);
  EXPECT_EQ(lines(), (std::vector<std::string>{"field writting error: label", "Copy sucessful!"}));
  EXPECT_EQ(to.volume, 7);
  EXPECT_EQ(to.guarded, 3);
  EXPECT_EQ(to.level, 4);
  EXPECT_EQ(to.shared, from.shared);
}

// Here ReadOnly is missing from the target altogether, which is logged, unlike a property that is
// present but cannot be written. The static counter is reported like any other missing field,
// while the private one is not mentioned.
TEST_F(CopierTest, MembersOfAnotherTypeOrMissingPropertiesAreLoggedAndTheCopyGoesOn) {
  Settings from = source();
  Mismatch to;
  Copier::Copy(from, to);
  EXPECT_EQ(lines(), (std::vector<std::string>{"property writing error: Level", "property writing error: ReadOnly",
                                               "field writting error: volume", "field writting error: shared",
                                               "field writting error: counter", "Copy sucessful!"}));
  EXPECT_EQ(to.guarded, 3);
  EXPECT_EQ(to.label, "loud");
  EXPECT_EQ(to.volume, 0);
}

TEST_F(CopierTest, SceneObjectsCopyTheirOwnPropertiesOnly) {
  engine::SceneObject& from = world->make("Hero");
  from.setTag("Player");
  from.setLayer(5);
  // The component, and the child made next, are there only to show that neither reaches the
  // target.
  from.add<Probe>();
  world->make("Child", &from.transform());
  engine::SceneObject& to = world->make("Blank");
  from.setActive(false);

  Copier::Copy(from, to);
  EXPECT_EQ(to.name(), "Hero");
  EXPECT_EQ(to.tag(), "Player");
  EXPECT_EQ(to.layer(), 5);
  EXPECT_TRUE(to.activeFlag()) << "the active flag is no writable property: it is not copied";
  EXPECT_TRUE(to.activeInScene());
  EXPECT_EQ(to.get<Probe>(), nullptr);
  EXPECT_TRUE(to.transform().children().empty());
  EXPECT_EQ(lines(), (std::vector<std::string>{"Copy sucessful!"}));
}

TEST_F(CopierTest, EngineObjectsAreCopiedByTheirRunTimeType) {
  engine::SceneObject& a = world->make("A");
  engine::SceneObject& b = world->make("B");
  Probe& from = a.add<Probe>();
  Probe& to = b.add<Probe>();
  from.power = 12;
  from.mode = "burst";
  // Through these references the static type is Behaviour, which knows nothing of power or mode.
  // They can arrive only if the copier looks up the object's actual type.
  const engine::Behaviour& fromBase = from;
  engine::Behaviour& toBase = to;
  Copier::Copy<engine::Behaviour>(fromBase, toBase);
  EXPECT_EQ(to.power, 12);
  EXPECT_EQ(to.mode, "burst");
  EXPECT_TRUE(lines().empty());
}

}  // namespace
}  // namespace Ovaro
