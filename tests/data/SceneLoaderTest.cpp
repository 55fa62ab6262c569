#include <gtest/gtest.h>

#include "platform/data/SceneLoader.h"
