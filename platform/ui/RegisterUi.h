#pragma once
// Makes the widget components and the sprite asset kind known to the scene loader: components
// "Canvas", "WidgetRect", "WidgetGroup", "Image", "Text", "Button" and the asset section "sprites", whose
// PNG files are read from `dataFolder` (relative sprite paths resolve inside it; an empty
// folder refuses every file sprite). See docs/scene-format.md, "Screen widgets".
#include <string>

namespace platform {

class ComponentRegistry;

void RegisterUi(ComponentRegistry& registry, const std::string& dataFolder);

}  // namespace platform
