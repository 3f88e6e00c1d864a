/*
 * Out-of-line failure paths of the store template: two throw, one only logs.
 */
#include "Ovaro/File/PrefsType/KeyValuePair.h"

#include "engine/core/Log.h"
#include "engine/meta/DataError.h"

namespace Ovaro::PrefsType::detail {

void keyNotFound(const std::string& key) { throw KeyNotFoundError("the key '" + key + "' is not in the store"); }

// Returns normally, so the codec can reset the reference and read on.
void assetMissing(const std::string& why) {
  engine::DebugLog::warning("[PlayerPrefs] an asset of the store no longer loads and reads as none: " + why);
}

void lengthsDiffer(const char* field) { throw engine::DataError("", "", field, "Keys and Values differ in length"); }

}  // namespace Ovaro::PrefsType::detail
