#include "platform/data/SceneLoader.h"
