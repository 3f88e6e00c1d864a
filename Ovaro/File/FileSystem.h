#pragma once
// The save files' file system is the engine's, shared with the preference store.
#include "engine/core/FileSystem.h"

namespace Ovaro {
using engine::FileSystem;
}
