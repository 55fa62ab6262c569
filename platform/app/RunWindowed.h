#pragma once
// The windowed frame loop: opens the window, gives the scene its Pointer and Renderer (reusing
// ones the scene already has), and runs frames until the window closes, the scene asks to
// quit, or the frame count is reached. While the window is unfocused, minimised or in the
// background no frame runs and game time stands still; on return the frame timer restarts,
// so there is no jump.
//
// Frames are paced so a phone's battery is spared: on the wall clock they follow the display's
// refresh (vsync) where the driver honours it, else a timer at kFallbackFps; `fps` sets a timer
// rate instead. While `idle` says the screen stands still (the game is paused) and no input
// came for kIdleSettleSeconds, at most kIdleFps frames a second run, and input wakes the next
// frame at once. A fixed frame time (reproducible runs) is not paced unless `fps` is given. The frames are stepped by the frame driver the headless run uses
// (platform/app/FrameDriver.h): with a fixed frame time both runs step the scene alike.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/PointerScript.h"

namespace platform {

class Scene;
class Window;

struct WindowedOptions {
    int width = 540;
    int height = 960;
    std::string title = "Hollow Stacks";
    // Fixed frame time in seconds for reproducible runs; 0 = the real time between frames.
    float fixedDt = 0.0f;
    int frames = 0;                      // stop after this many frames; 0 = run until closed
    std::string screenshotPath;          // written once, at screenshotFrame, then the run goes on
    int screenshotFrame = 0;             // 1-based; 0 = the last frame when `frames` is set, else 1
    std::vector<PointerScriptEntry> script;  // fed to the pointer when not empty
    bool vsync = true;
    int fps = 0;  // > 0: a timer paces this many frames a second, without vsync
    // Asked before each frame: true while the screen stands still (the game is paused).
    std::function<bool()> idle;
    // Called every frame right after the scene drew, before the screenshot, with the GL
    // context current: what is drawn here shows in screenshots (the debug overlay draws here).
    std::function<void(Scene&, Window&)> onSceneDrawn;
    // Called every frame after the scene drew and before the screenshot and the buffer swap,
    // with the GL context current (the tuning panel draws here, so screenshots show it).
    std::function<void(Scene&, Window&)> onFrameDrawn;
    // Called once the window exists and before the first frame, and once before it closes.
    std::function<void(Scene&, Window&)> onWindowOpened;
    std::function<void(Scene&, Window&)> onWindowClosing;
    // Called once each time the window loses focus or is minimised, before the frames stop
    // (a phone game sent to the background opens its pause menu here).
    std::function<void(Scene&)> onFocusLost;
    // Every window-system event (an SDL_Event), before the pointer sees it.
    std::function<void(const void* event)> onEvent;
    // Asked before each event pump: while it returns true (the tuning panel has the mouse),
    // pointer input does not reach the game. A press the game already holds still ends there.
    std::function<bool()> pointerCaptured;
};

inline constexpr int kFallbackFps = 60;             // where vsync does not pace the frames
inline constexpr int kIdleFps = 4;                  // frames a second while idle
inline constexpr float kIdleSettleSeconds = 1.0f;   // of idle without input before slowing down

// Exit status of the windowed run.
inline constexpr int kWindowedOk = 0;
inline constexpr int kWindowedNoDisplay = 5;     // no window could be opened (message printed)
inline constexpr int kWindowedScreenshotFailed = 6;

// Runs the scene in a window; returns one of the statuses above. A screenshot that cannot be
// written is reported on stderr at once; the run goes on and returns kWindowedScreenshotFailed.
int RunWindowed(Scene& scene, const WindowedOptions& options);

}  // namespace platform
