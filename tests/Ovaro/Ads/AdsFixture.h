#pragma once
// The ad layer on the pretend ad network: configuration records made in code (published as the
// assets), fresh static slots before and after each test, and small readers of the log and the
// transcript.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Ovaro/Ads/AdAssignment.h"
#include "Ovaro/Ads/AdMob.h"
#include "Ovaro/Ads/Monetization.h"
#include "Ovaro/Ads/PlacementAds.h"
#include "Ovaro/Ads/PlacementBannerAds.h"
#include "engine/app/ResourceLoader.h"
#include "engine/core/ProcessState.h"
#include "engine/meta/Json.h"
#include "tests/sdk/adservice/AdWorld.h"

namespace tamble::testing {

class AdsTest : public AdWorld {
 protected:
  AdsTest() { resetAds(); }
  ~AdsTest() override {
    world.reset();
    resetAds();
    engine::ResourceLoader::clear();
  }
  static void resetAds() { engine::resetProcessState(); }

  /// Fresh static slots and fresh records, for a case of a table.
  void fresh() {
    resetAds();
    monetization_.reset();
    admob_.reset();
  }

  /// The router's record, logging on.
  Ovaro::Monetization& monetization() {
    if (!monetization_) {
      monetization_ = std::make_unique<Ovaro::Monetization>();
      monetization_->setName("Monetization");
      monetization_->showOvaroLog = true;
    }
    Ovaro::Monetization::_instance = engine::Ref<Ovaro::Monetization>(monetization_.get());
    return *monetization_;
  }
  /// The AdMob record with an id for every slot.
  Ovaro::AdMob& admobAsset() {
    if (!admob_) {
      admob_ = std::make_unique<Ovaro::AdMob>();
      admob_->setName("AdMob");
      admob_->bannerTopAndroid = "unit-top";
      admob_->bannerMiddleAndroid = "unit-middle";
      admob_->bannerBottomAndroid = "unit-bottom";
      admob_->interstitialAndroid = "unit-inter";
      admob_->rewardVideoAndroid = "unit-reward";
    }
    Ovaro::AdMob::_instance = engine::Ref<Ovaro::AdMob>(admob_.get());
    return *admob_;
  }
  /// Initialises AdMob and runs until its first ads have loaded.
  void startAdMob(double seconds = 1.1) {
    monetization();
    admobAsset();
    Ovaro::AdMob::Init();
    run(seconds);
  }
  /// Starts the placement network and runs until its placements are ready.
  void startPlacement(double seconds = 1.1) {
    placement::Ads::initialize("5550101", true);
    run(seconds);
  }

  /// Log texts, in order.
  std::vector<std::string> logTexts() const {
    std::vector<std::string> out;
    for (const auto& l : log->lines()) out.push_back(l.text);
    return out;
  }
  size_t logCount(const std::string& text) const {
    auto t = logTexts();
    return static_cast<size_t>(std::count(t.begin(), t.end(), text));
  }
  size_t countEvents(const std::string& event, const std::string& kind) const {
    return static_cast<size_t>(std::count_if(events.begin(), events.end(), [&](const engine::Json& l) {
      return l.value("event", "") == event && l.value("kind", "") == kind;
    }));
  }
  /// Units of the AdMob banners on screen, top to bottom as created.
  std::vector<std::string> bannersOnScreen() {
    std::vector<std::string> out;
    for (const auto& b : service().banners()) out.push_back(b.unit);
    return out;
  }
  float timeScale() const { return world->time().timeScale; }

  std::unique_ptr<Ovaro::Monetization> monetization_;
  std::unique_ptr<Ovaro::AdMob> admob_;
};

}  // namespace tamble::testing
