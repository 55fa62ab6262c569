// The game in a browser page: the page passes its query parameters as the command line
// (web/page.js), the game starts as the desktop executable does and the browser then runs its
// frames. The page reads the game's report through hs_report (window.hollowStacks.report()).
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/Dump.h"
#include "app/Game.h"
#include "app/Options.h"
#include "platform/core/Scene.h"
#include "platform/app/RunWindowed.h"
#include "platform/app/WebLoop.h"
#include "platform/ui/UiSystem.h"
#include "screens/UIMoveHandler.h"

extern "C" double hs_safe_area_inset(int side);  // CSS pixels: 0 left, 1 bottom, 2 right, 3 top

namespace {

// Live for the whole visit: the browser's frames run after main's stack is gone.
std::unique_ptr<app::Game> theGame;
platform::WindowedOptions theWindow;

}  // namespace

// The running level's report as JSON (the keys of --dump), or "null" before the level runs.
// The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* hs_report() {
    static std::string text;
    platform::Scene* scene = platform::RunningScene();
    text = scene && theGame ? game::BuildLevelDump(theGame->Registry(), *scene).dump() : "null";
    return text.c_str();
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseOptions(args, [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value) return std::nullopt;
        return std::string(value);
    });
    // A refused start ends the program, so the page hears its exit code and shows why.
    if (!parsed.options) {
        std::fprintf(stderr, "hollow-stacks: %s\n", parsed.error.c_str());
        emscripten_force_exit(app::kExitBadArguments);
    }
    theGame = std::make_unique<app::Game>(std::move(*parsed.options));
    if (int code = theGame->Start(); code != app::kExitDone) emscripten_force_exit(code);
    // The notch and the home bar are kept out of the widgets' area, as the page measures them.
    platform::SetBeforeWebFrame([](platform::Scene& scene) {
        platform::SafeAreaInsets insets;
        insets.left = static_cast<float>(hs_safe_area_inset(0));
        insets.bottom = static_cast<float>(hs_safe_area_inset(1));
        insets.right = static_cast<float>(hs_safe_area_inset(2));
        insets.top = static_cast<float>(hs_safe_area_inset(3));
        scene.Service<platform::UiSystem>().SetSafeAreaInsets(insets);
    });
    // As the desktop window does (app::Game::RunWindowed), without what stays desktop-only:
    // no pointer script, no screenshot, no tuning panel or debug overlay.
    const app::Options& options = theGame->GetOptions();
    theWindow.fixedDt = options.dtGiven ? options.dt : 0.0f;
    theWindow.frames = options.frames.value_or(0);
    // A hidden page pauses as a phone game sent to the background does.
    theWindow.onFocusLost = [](platform::Scene& scene) {
        if (auto* flow = scene.FindComponent<game::UIMoveHandler>()) flow->PauseForBackground();
    };
    std::printf("hollow-stacks: the tuning panel (F1) and the debug overlay (F2) are desktop-only\n");
    // Hands the frames to the browser and does not come back.
    return platform::RunWindowed(theGame->GetScene(), theWindow);
}
