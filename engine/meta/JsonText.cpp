#include "engine/meta/JsonText.h"

#include "engine/meta/Json.h"

namespace engine {
namespace {
struct TooDeep {};
}  // namespace

bool parseJson(std::string_view text, Json& out, std::string& why, int maxDepth) {
  out = nullptr;
  // The callback sees each container as it opens, with the number of containers around it.
  const Json::parser_callback_t limit = [maxDepth](int depth, Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) && depth >= maxDepth)
      throw TooDeep{};
    return true;
  };
  try {
    Json j = Json::parse(text.begin(), text.end(), limit, false);
    if (j.is_discarded()) {
      why = "malformed JSON";
      return false;
    }
    out = std::move(j);
    return true;
  } catch (const TooDeep&) {
    why = "nested deeper than " + std::to_string(maxDepth) + " levels";
    return false;
  }
}

}  // namespace engine
