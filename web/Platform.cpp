#include "web/Platform.h"

#include <emscripten.h>

#include <algorithm>

#include "engine/core/Log.h"

// The page's side lives in web/page.js (Module.tamble); these calls only cross over to it.
EM_JS(int, tamble_js_vibrate, (const int* pattern, int count, int repeatFrom), {
  return Module.tamble.vibrate(Array.from(HEAP32.subarray(pattern >> 2, (pattern >> 2) + count)), repeatFrom) ? 1 : 0;
});
EM_JS(void, tamble_js_share, (const char* text, const char* subject),
      { Module.tamble.share(UTF8ToString(text), UTF8ToString(subject)); });
EM_JS(int, tamble_js_open_tab, (const char* url), { return Module.tamble.openTab(UTF8ToString(url)) ? 1 : 0; });

namespace web {

// {100, 200} becomes {0, 100, 200}: buzz for 0, wait 100, buzz for 200. Negative times become 0,
// the upper bound keeps the cast within int, and an empty pattern gives {0}.
std::vector<int> webPattern(const std::vector<int64_t>& androidPattern) {
  std::vector<int> out{0};
  for (int64_t ms : androidPattern) out.push_back(static_cast<int>(std::clamp<int64_t>(ms, 0, 1 << 30)));
  return out;
}

BrowserHost::BrowserHost(std::function<double()> clock) : clock_(std::move(clock)) {}

void BrowserHost::startActivity(const android::IntentData& intent) {
  transcript_.startActivity(intent);
  transcript_.clear();
  if (auto share = intent.share()) {
    tamble_js_share(share->text.c_str(), share->subject.c_str());
  } else {
    engine::DebugLog::info("Intent " + intent.action + " (" + intent.type + "): nothing in the browser handles it");
  }
}

void BrowserHost::vibrate(const android::VibrationRequest& r) {
  transcript_.vibrate(r);
  transcript_.clear();
  using K = android::VibrationRequest::Kind;
  std::vector<int> pattern;
  // Stays -1 unless a pattern has a valid repeat index, which moves up by one to skip webPattern's
  // leading zero: 0 becomes 1.
  int repeatFrom = -1;
  switch (r.kind) {
    case K::OneShot:
    case K::Default:
      pattern = {static_cast<int>(std::clamp<int64_t>(r.milliseconds, 0, 1 << 30))};
      break;
    case K::Pattern:
      pattern = webPattern(r.pattern);
      // As on Android, a repeat index outside the pattern plays it once.
      if (r.repeat >= 0 && static_cast<size_t>(r.repeat) < r.pattern.size()) repeatFrom = r.repeat + 1;
      break;
    case K::Cancel:
      // A lone zero makes navigator.vibrate stop a vibration under way.
      pattern = {0};
      break;
  }
  // Browsers without a vibrator API (iPhones among them) get the desktop's shake of the picture.
  if (!tamble_js_vibrate(pattern.data(), static_cast<int>(pattern.size()), repeatFrom))
    shake_.start(r, clock_ ? clock_() : 0);
}

bool TabUrlOpener::open(const std::string& url) { return tamble_js_open_tab(url.c_str()) != 0; }

}  // namespace web
