// Explicit registration: what a module's registerTypes does, and the errors that name the type.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/codec/Describe.h"
#include "engine/core/Behaviour.h"
#include "engine/meta/Meta.h"

namespace registry_test {

// These types exist to be registered under chosen names, after which the tests look them up by C++
// type, by name or from a live object. Registrations outlast the test that makes them, so each
// test uses types and names of its own and can still see them unregistered at first. A type's
// describe function supplies its members and its base.
struct Unnamed {
  int x = 0;
  static void describe(engine::meta::TypeBuilder<Unnamed>& t) { t.field("x", &Unnamed::x); }
};
struct Twice {};
struct Other {};
struct Another {};

class BaseProbe : public engine::Behaviour {
 public:
  float speed = 1;
  static void describe(engine::meta::TypeBuilder<BaseProbe>& t) { t.field("speed", &BaseProbe::speed); }
};
class DerivedProbe : public BaseProbe {
 public:
  int hits = 0;
  static void describe(engine::meta::TypeBuilder<DerivedProbe>& t) {
    // Naming the base looks up its type record, which is why the base has to be registered
    // earlier.
    t.base<BaseProbe>().field("hits", &DerivedProbe::hits);
  }
};

}  // namespace registry_test

namespace {

using namespace registry_test;
using engine::meta::findType;
using engine::meta::registerType;
using engine::meta::typeOf;
using ::testing::HasSubstr;

std::string errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::logic_error& e) {
    return e.what();
  }
  // This text matches none of the expected messages, so a call that wrongly succeeds fails its
  // test.
  return "no error";
}

TEST(TypeRegistry, AnUnregisteredTypeIsAnErrorNamingItUntilItIsRegistered) {
  // With no registered name yet, the message can only give the C++ name.
  EXPECT_THAT(errorOf([] { (void)typeOf<Unnamed>(); }), HasSubstr("registry_test::Unnamed is not registered"));
  EXPECT_EQ(findType("Tests.Unnamed"), nullptr);

  const engine::meta::TypeInfo& t = registerType<Unnamed>("Tests.Unnamed");
  EXPECT_EQ(&typeOf<Unnamed>(), &t);
  EXPECT_EQ(findType("Tests.Unnamed"), &t);
  EXPECT_EQ(t.shortName, "Unnamed");
  ASSERT_NE(t.findMember("x"), nullptr);
}

TEST(TypeRegistry, RegisteringAgainUnderTheSameNameIsHarmlessAndUnderAnotherIsAnError) {
  const engine::meta::TypeInfo& first = registerType<Twice>("Tests.Twice");
  // The same record comes back, so references taken earlier stay good.
  EXPECT_EQ(&registerType<Twice>("Tests.Twice"), &first);
  EXPECT_THAT(errorOf([] { registerType<Twice>("Tests.TwiceAgain"); }),
              HasSubstr("registry_test::Twice is registered as Tests.Twice"));
  EXPECT_EQ(findType("Tests.TwiceAgain"), nullptr);

  registerType<Other>("Tests.Taken");
  EXPECT_THAT(errorOf([] { registerType<Another>("Tests.Taken"); }),
              HasSubstr("Tests.Taken is taken by registry_test::Other"));
  // The refused registration must leave the type itself unregistered, not just the name with its
  // first owner.
  EXPECT_THAT(errorOf([] { (void)typeOf<Another>(); }), HasSubstr("not registered"));
}

TEST(TypeRegistry, ABaseMustBeRegisteredBeforeTheTypesDerivingFromIt) {
  EXPECT_THAT(errorOf([] { registerType<DerivedProbe>("Tests.DerivedProbe"); }),
              HasSubstr("registry_test::BaseProbe is not registered"));
  EXPECT_EQ(findType("Tests.DerivedProbe"), nullptr);  // nothing half-built is left behind

  registerType<BaseProbe>("Tests.BaseProbe");
  // The earlier failure must not block this second try under the same name.
  const engine::meta::TypeInfo& d = registerType<DerivedProbe>("Tests.DerivedProbe");
  EXPECT_EQ(d.base, findType("Tests.BaseProbe"));
  // The lookup also covers inherited members: speed is described by the base alone.
  EXPECT_NE(d.findMember("speed"), nullptr);
  EXPECT_NE(d.findMember("hits"), nullptr);
  ASSERT_TRUE(d.factory);
  // The object made by the factory must be recognised as the derived type, not as its base.
  EXPECT_EQ(engine::meta::typeOfObject(*d.factory()), &d);
}

}  // namespace
