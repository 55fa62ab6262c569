#pragma once

// The shipped level scene, compiled into the executable so the game runs from any folder.

#include <string_view>

namespace app {

// Name used for the embedded level in load messages.
inline constexpr const char* kEmbeddedLevelName = "data/level.json (embedded)";

std::string_view EmbeddedLevelText();

}  // namespace app
