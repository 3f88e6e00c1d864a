/*
 * Builds the week select in code the first time it is enabled, then rewrites its texts, colours
 * and locks from the song library and the progress record at each showing and each change of
 * difficulty. Locks are not stored but derived from which weeks were cleared. Building has to come
 * before refreshing, which walks the rows and buttons that building made. A chosen week goes to
 * UIControllerTamble::PlayWeek with the current difficulty. The season's end screen fills in its
 * totals in the same way, on being enabled.
 */
#include "game/WeekSelectTamble.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "engine/codec/Describe.h"
#include "engine/core/Asset.h"
#include "engine/core/Transform.h"
#include "engine/meta/Json.h"
#include "game/ChartPlayTamble.h"
#include "game/MenuKeysTamble.h"
#include "game/PlayRecord.h"
#include "game/ProgressTamble.h"
#include "game/SongLibrary.h"
#include "game/UIControllerTamble.h"

namespace {

constexpr engine::Color kInk{0.1f, 0.1f, 0.15f, 1};
constexpr engine::Color kGold{1, 0.85f, 0.3f, 1};
constexpr engine::Color kRow{0.55f, 0.85f, 1, 1};
constexpr engine::Color kLocked{0.45f, 0.45f, 0.55f, 1};
constexpr engine::Color kChosen{0.35f, 0.9f, 0.45f, 1};
constexpr engine::Color kUnchosen{0.8f, 0.8f, 0.9f, 1};

// The key under which progress files a week's song, counted from 0: the row "Week 1" reads
// "week0". A change here would cut the rows and locks off from existing records.
std::string weekKey(int week) { return fmt::format("week{}", week); }

std::string minutes(double seconds) {
  // Rounding before the split keeps the seconds below 60: 119.7 becomes 120 and reads 2:00, not
  // 1:60.
  const long s = std::lround(seconds);
  return fmt::format("{}:{:02}", s / 60, s % 60);
}

engine::ui::Text& addText(engine::SceneObject& o, const std::string& text, float fontSize, engine::Vector2 size,
                          engine::Color color,
                          engine::ui::TextAlignment align = engine::ui::TextAlignment::MiddleCenter) {
  auto& t = o.add<engine::ui::Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.size = size;
  t.color = color;
  t.alignment = align;
  // The texts lie over buttons, so they must not catch the press meant for the button below.
  t.raycastTarget = false;
  return t;
}

}  // namespace

bool WeekSelectTamble::unlocked(int week) {
  return week == 0 || (week > 0 && ProgressTamble::instance().clearedAny(weekKey(week - 1)));
}

// Stops at the first locked week, so a gap in the record holds it back: with only "week2" cleared,
// unlocked(3) is true but this gives 0. It also gives 0 when there are no weeks.
int WeekSelectTamble::furthestUnlocked() {
  int w = 0;
  while (w + 1 < SongLibrary::weeks() && unlocked(w + 1)) ++w;
  return w;
}

// Asks only for some chart record, whether or not the song was cleared.
bool WeekSelectTamble::seasonStarted() { return !ProgressTamble::instance().charts.empty(); }

// Empty rows_ means not built yet, so the objects are made once, while the refresh at every
// showing picks up weeks cleared since the last.
void WeekSelectTamble::onEnable() {
  if (rows_.empty()) build();
  refresh();
}

// Everything made here is a child of this object, and the label a child of its button, so
// positions are relative to the parent. An empty label makes no text object; the week rows use
// that and add texts of their own.
engine::SceneObject& WeekSelectTamble::button(const std::string& name, engine::Vector3 at, engine::Vector2 size,
                                              engine::Color color, const std::string& label, float fontSize) {
  engine::World& world = engine::World::current();
  engine::SceneObject& o = world.make(name, &transform());
  o.transform().setLocalPosition(at);
  auto& img = o.add<engine::ui::Image>();
  img.sprite = engine::Assets::loadSpec<engine::Sprite>(engine::Json{{"asset", "sprites/button.png"}});
  img.size = size;
  img.color = color;
  o.add<engine::ui::Button>();
  if (!label.empty()) {
    engine::SceneObject& l = world.make(name + " Label", &o.transform());
    addText(l, label, fontSize, size, kInk);
  }
  return o;
}

void WeekSelectTamble::build() {
  engine::World& world = engine::World::current();
  difficulty_ = ProgressTamble::instance().difficulty;
  engine::SceneObject& title = world.make("Week Select Title", &transform());
  title.transform().setLocalPosition({0, 8.6f, 0});
  addText(title, "Choose a week", 0.9f, {10, 1.2f}, kGold);

  for (size_t d = 0; d < kDifficulties.size(); ++d) {
    const std::string name = kDifficulties[d];
    engine::SceneObject& b =
        button(name + " Button", {-3.6f + 3.6f * static_cast<float>(d), 7.0f, 0}, {3.3f, 1.1f}, kUnchosen, name, 0.5f);
    // The name is captured by value, since the loop's string is gone by the time the button is
    // pressed.
    b.get<engine::ui::Button>()->onClick.addListener([this, name] { ChooseDifficulty(name); });
    difficultyButtons_[d] = &b;
  }
  for (int w = 0; w < SongLibrary::weeks(); ++w) {
    // Rows are 2.15 high and 2.35 apart. Six of them run from y = 5.0 down to -6.75; a seventh, at
    // -9.1, would cover the Back button at -9.0.
    const float y = 5.0f - 2.35f * static_cast<float>(w);
    engine::SceneObject& b = button(fmt::format("Week {} Button", w + 1), {0, y, 0}, {10.6f, 2.15f}, kRow, "", 0);
    b.get<engine::ui::Button>()->onClick.addListener([this, w] { ChooseWeek(w); });
    Row row;
    row.button = &b;
    engine::SceneObject& t = world.make(fmt::format("Week {} Title", w + 1), &b.transform());
    t.transform().setLocalPosition({0, 0.5f, 0});
    row.title = &addText(t, "", 0.48f, {9.8f, 0.7f}, kInk, engine::ui::TextAlignment::MiddleLeft);
    engine::SceneObject& f = world.make(fmt::format("Week {} Facts", w + 1), &b.transform());
    f.transform().setLocalPosition({0, 0.5f, 0});
    // Title and facts share one box, aligned left and right, so a long title can run into the
    // facts.
    row.facts = &addText(f, "", 0.36f, {9.8f, 0.7f}, kInk, engine::ui::TextAlignment::MiddleRight);
    for (size_t d = 0; d < 3; ++d) {
      engine::SceneObject& c = world.make(fmt::format("Week {} {}", w + 1, kDifficulties[d]), &b.transform());
      c.transform().setLocalPosition({-3.4f + 3.4f * static_cast<float>(d), -0.42f, 0});
      row.bests[d] = &addText(c, "", 0.3f, {3.3f, 0.9f}, kInk);
    }
    rows_.push_back(row);
  }
  engine::SceneObject& back = button("Week Select Back Button", {0, -9.0f, 0}, {4.0f, 1.1f}, kUnchosen, "Back", 0.5f);
  back.get<engine::ui::Button>()->onClick.addListener([this] { OnClick_Back(); });
  back_ = &back;

  // The menu keys: Escape goes back, Enter plays the furthest open week, arrows walk everything.
  auto* keys = sceneObject().get<KeyMenuTamble>();
  if (!keys) keys = &sceneObject().add<KeyMenuTamble>();
  keys->back = back_;
  keys->buttons.clear();
  for (const engine::Ref<engine::SceneObject>& d : difficultyButtons_) keys->buttons.push_back(d);
  for (const Row& r : rows_) keys->buttons.push_back(r.button);
  keys->buttons.push_back(back_);
}

void WeekSelectTamble::refresh() {
  const ProgressTamble& p = ProgressTamble::instance();
  // A difficulty the chooser does not know becomes "Normal" for this screen; the progress record
  // keeps its own value until a button is pressed.
  if (std::find(kDifficulties.begin(), kDifficulties.end(), difficulty_) == kDifficulties.end()) difficulty_ = "Normal";
  for (size_t d = 0; d < kDifficulties.size(); ++d)
    if (auto* img = difficultyButtons_[d] ? difficultyButtons_[d]->get<engine::ui::Image>() : nullptr)
      img->color = difficulty_ == kDifficulties[d] ? kChosen : kUnchosen;
  for (int w = 0; w < static_cast<int>(rows_.size()); ++w) {
    const Row& r = rows_[static_cast<size_t>(w)];
    const Song& song = SongLibrary::current().week(w);
    const bool open = unlocked(w);
    r.title->text = fmt::format("Week {}  {}", w + 1, song.title);
    r.facts->text = fmt::format("{} BPM  {}", song.bpmDisplay, minutes(song.lengthSeconds));
    if (auto* img = r.button->get<engine::ui::Image>()) img->color = open ? kRow : kLocked;
    // Locked rows take no press, and ChooseWeek tests the lock again for calls that come from
    // elsewhere.
    r.button->get<engine::ui::Button>()->setInteractable(open);
    for (size_t d = 0; d < 3; ++d) {
      const ChartBestTamble b = p.chartBest(weekKey(w), kDifficulties[d]);
      const Chart* c = song.chart(kDifficulties[d]);
      std::string line = fmt::format("{} {}", kDifficulties[d], c ? c->meter : 0);
      if (!open && d == 0) {
        // Here w, counted from 0, equals the player's number for the week before: the fourth row
        // has w = 3 and says "Locked: clear Week 3". Week 0 is never locked, and the other two
        // cells of a locked row stay blank.
        line = fmt::format("Locked: clear Week {}", w);
      } else if (!open) {
        line.clear();
      } else if (b.plays == 0 && !b.cleared && b.bestScore == 0) {
        line += "\nnot played";
      } else {
        // Accuracy is kept as a fraction, so 0.953 reads 95.3%; a missing grade shows as a dash.
        line += fmt::format("\n{} {} {:.1f}%{}", b.bestGrade.empty() ? "-" : b.bestGrade, b.bestScore,
                            b.bestAccuracy * 100.0f, b.fullCombo ? " FC" : "");
      }
      r.bests[d]->text = line;
    }
  }
  // Set at each refresh, not in build, because clearing a week moves the furthest open one. It
  // needs at least one row.
  if (auto* keys = sceneObject().get<KeyMenuTamble>())
    keys->primary = rows_[static_cast<size_t>(furthestUnlocked())].button;
}

// Written to the progress record as well, since OnClick_Continue takes its difficulty from there.
void WeekSelectTamble::ChooseDifficulty(const std::string& difficulty) {
  difficulty_ = difficulty;
  ProgressTamble::instance().difficulty = difficulty;
  gameEvent("difficulty", {{"difficulty", difficulty}});
  refresh();
}

void WeekSelectTamble::ChooseWeek(int week) {
  if (!unlocked(week) || !UIControllerTamble::Instance.alive()) return;
  UIControllerTamble::Instance->PlayWeek(week, difficulty_);
}

void WeekSelectTamble::OnClick_Back() {
  if (UIControllerTamble::Instance.alive())
    UIControllerTamble::Instance->OpenScreen(*UIControllerTamble::Instance->homeScreen);
}

void WeekSelectTamble::describe(engine::meta::TypeBuilder<WeekSelectTamble>& t) {
  t.method("OnClick_Back", &WeekSelectTamble::OnClick_Back);
}

void SeasonEndTamble::onEnable() {
  if (!totalsText || !ChartPlayTamble::Instance.alive()) return;
  const ChartPlayTamble::Season& s = ChartPlayTamble::Instance->season();
  const int judged = s.perfect + s.good + s.misses;
  // A good counts a third of a perfect: 90 perfect, 6 good and 4 misses give (90 + 2) / 100, or
  // 92.0%. With nothing judged the result is 1.0, which avoids a division by zero.
  const double accuracy = judged ? (s.perfect + s.good / 3.0) / judged : 1.0;
  totalsText->text = fmt::format(
      "{} {} cleared\nScore {}\nPerfect {}   Good {}   Miss {}\nAccuracy {:.1f}%   Full combos {}", s.songs,
      s.songs == 1 ? "song" : "songs", s.score, s.perfect, s.good, s.misses, accuracy * 100.0, s.fullCombos);
  gameEvent("season_cleared", {{"songs", s.songs}, {"score", s.score}, {"fullCombos", s.fullCombos}});
}

void SeasonEndTamble::describe(engine::meta::TypeBuilder<SeasonEndTamble>& t) {
  t.field("totalsText", &SeasonEndTamble::totalsText);
}
