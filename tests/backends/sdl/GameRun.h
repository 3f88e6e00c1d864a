#pragma once
// What a test that runs the whole game must forget first: the framework keeps records, configuration
// assets and audio sources for the life of the process, which in a test process outlives many worlds.
#include "Ovaro/Audio/Audio.h"
#include "Ovaro/File/Device.h"
#include "Ovaro/File/ISerializable.h"
#include "engine/app/ResourceLoader.h"
#include "engine/core/ProcessState.h"
#include "sdk/adservice/AdService.h"
#include "sdk/android/Bridge.h"

namespace tamble::testing {

inline void forgetGameState() { engine::resetProcessState(); }

}  // namespace tamble::testing
