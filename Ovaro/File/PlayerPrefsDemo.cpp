#include "Ovaro/File/PlayerPrefsDemo.h"

#include "engine/meta/Meta.h"

ENGINE_TYPE(PlayerPrefsDemo, "PlayerPrefsDemo");
