#include "Ovaro/File/PlayerPrefsDemo.h"

#include "engine/meta/Meta.h"
