#pragma once
// What the browser's frame loop (the web build's RunWindowed) offers the page around it: the
// scene it runs, for the page's hooks, and a call made before each frame, for values the page
// keeps (the safe-area insets). Web build only: there RunWindowed never returns and does not
// keep its callers' stack frames, so its WindowedOptions must be in static or heap storage.
#include <functional>

namespace platform {

class Scene;

// The scene the browser's loop runs; null before RunWindowed started it.
Scene* RunningScene();
// Called at the start of every frame, before the frame's input is read.
void SetBeforeWebFrame(std::function<void(Scene&)> hook);

}  // namespace platform
