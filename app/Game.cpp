#include "app/Game.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/DebugOverlayShapes.h"
#include "app/Dump.h"
#include "app/EmbeddedLevel.h"
#include "app/RegisterGame.h"
#include "bot/Bot.h"
#include "platform/core/EventLog.h"
#include "platform/core/ScreenOutput.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/input/Pointer.h"
#include "platform/navigation/NavSurface.h"
#include "platform/render/Renderer.h"
#include "platform/render/RunWindowed.h"
#include "platform/render/Window.h"
#include "platform/store/Prefs.h"
#include "platform/tuning/DebugOverlay.h"
#include "platform/tuning/TuningPanel.h"
#include "settings/DisplaySettings.h"
#include "screens/UIMoveHandler.h"

namespace app {

namespace {

// Seconds of game time a headless bot run goes on after the level was won or lost.
constexpr double kBotLingerSeconds = 5.0;

// Writes text to path through a temporary file beside it, so a reader never sees half a file.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error) {
    std::string temp = path + ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = std::strerror(errno);
            return false;
        }
        out << text;
        out.flush();
        if (!out) {
            error = std::strerror(errno);
            out.close();
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

// "level 7: 10x10 maze" from the dump's stable keys; what is missing is left out. The maze is
// built in the first frame, so a run of no frames says that instead of a 0x0 maze.
std::string LevelLine(const nlohmann::json& dump, bool anyFrameRan) {
    std::string line = "level";
    if (auto it = dump.find("level"); it != dump.end() && it->is_number_integer()) {
        line += " " + std::to_string(it->get<long long>());
    }
    if (!anyFrameRan) return line + ": no frame ran, so no maze was built";
    if (auto maze = dump.find("maze"); maze != dump.end() && maze->is_object()) {
        auto rows = maze->find("rows");
        auto cols = maze->find("cols");
        if (rows != maze->end() && cols != maze->end() && rows->is_number_integer() &&
            cols->is_number_integer()) {
            line += ": " + std::to_string(rows->get<long long>()) + "x" +
                    std::to_string(cols->get<long long>()) + " maze";
        }
    }
    return line;
}

}  // namespace

Game::Game(Options options) : _options(std::move(options)) {}

Game::~Game() {
    // Objects may still read progress while they are torn down; the store goes last.
    _scene.reset();
    platform::Prefs::Install(nullptr);
    if (_eventStream) std::fclose(_eventStream);
}

int Game::Start() {
    // Everything that can refuse the run is checked before the store is opened, so a refused
    // run leaves the progress, and whether a store file exists, as they were.
    if (!ReadPointerScript(_script)) return kExitBadArguments;
    if (!_options.eventsPath.empty()) {
        _eventStream = std::fopen(_options.eventsPath.c_str(), "a");
        if (!_eventStream) {
            std::fprintf(stderr, "--events %s: cannot open it: %s\n", _options.eventsPath.c_str(),
                         std::strerror(errno));
            return kExitBadArguments;
        }
    }
    if (!_options.headless) {
        std::string why;
        if (!platform::Window::DisplayAvailable(why)) {
            std::fprintf(stderr,
                         "hollow-stacks: no window can be opened: %s; run with --headless to play "
                         "without a window\n",
                         why.c_str());
            return kExitNoDisplay;
        }
    }
    _registry = std::make_unique<platform::ComponentRegistry>();
    game::RegisterGame(*_registry);
    {
        // The scene data is checked on a scene of its own whose load is never ended, so no hook
        // runs and nothing reads or writes progress; its faults are printed here.
        platform::Scene check;
        check.BeginLoad();
        if (!Load(check)) return kExitSceneRefused;
    }
    if (_options.storePath.empty()) {
        std::fprintf(stderr,
                     "progress store: no path: give --store FILE, or set XDG_DATA_HOME or HOME\n");
        return kExitStoreUnusable;
    }
    platform::OpenResult opened = platform::Store::Open(_options.storePath);
    if (opened.status == platform::OpenResult::Status::Failed) {
        std::fprintf(stderr, "%s\n", opened.message.c_str());
        return kExitStoreUnusable;
    }
    if (opened.status == platform::OpenResult::Status::RecoveredDamaged) {
        std::fprintf(stderr, "%s\n", opened.message.c_str());
    }
    _store = std::move(opened.store);
    platform::Prefs::Install(_store.get());

    _scene = std::make_unique<platform::Scene>();
    // The record of what happened is kept only when someone will read it: the dump, or a
    // bot run whose dump or tests look at the events.
    if (!_options.dumpPath.empty() || _options.bot || _eventStream) {
        auto log = std::make_shared<platform::EventLog>(*_scene);
        // Each line reaches the system as its event happens, so a killed process loses none.
        if (_eventStream) {
            log->SetListener([stream = _eventStream](const platform::LoggedEvent& e) {
                const std::string line = game::EventJson(e).dump() + "\n";
                std::fwrite(line.data(), 1, line.size(), stream);
                std::fflush(stream);
            });
        }
        _scene->SetService(std::move(log));
    }
    // Installed before the pointer exists, so its feeds reach the game in the same frame.
    // With --levels, the run ends a while after the last of them was won or lost.
    if (_options.bot) {
        _scene->SetService(std::make_shared<bot::Bot>(
            _options.botLevels > 0 ? kBotLingerSeconds : -1.0, _options.botLevels));
    }
    // The maze bakes its mesh as the level starts; a level nobody can walk is refused like
    // refused scene data (the bake said why). Until the bake, what the level stores is held
    // back (a reset launch stores as it is created), so a refused level leaves the progress as
    // it was.
    platform::NavBakeReport& bakes = _scene->Service<platform::NavBakeReport>();
    bakes.onFailed = [this](platform::NavSurface&) {
        std::fprintf(stderr, "%s: the level is refused: no navigation mesh could be baked for it\n",
                     SceneSource().c_str());
        // Dropped, and held on, so the hooks still running in this frame store nothing either.
        platform::Prefs::ReleaseHeld(false);
        platform::Prefs::Hold();
        _levelBuilt = false;
        _exitCode = kExitSceneRefused;
        _scene->RequestQuit();
    };
    bakes.onBaked = [](platform::NavSurface&) { platform::Prefs::ReleaseHeld(true); };
    platform::Prefs::Hold();
    // Without a window only the bot and the dump read what the screen would show; for anyone
    // else the work that only feeds the screen is skipped.
    if (_options.headless && !_options.bot && _options.dumpPath.empty()) {
        _scene->SetService(std::make_shared<platform::ScreenOutput>(false));
    }

    if (!Load(*_scene)) {
        platform::Prefs::ReleaseHeld(false);
        return kExitSceneRefused;
    }
    _levelBuilt = true;

    _scene->SetReloader([this](platform::Scene& scene) {
        if (Load(scene)) return;
        // The old level is gone and the new one was refused: nothing is left to run.
        _levelBuilt = false;
        _exitCode = kExitSceneRefused;
        scene.RequestQuit();
    });
    return kExitDone;
}

bool Game::Load(platform::Scene& scene) {
    platform::SceneLoader loader(*_registry);
    platform::LoadOptions loadOptions;
    loadOptions.overrides = _options.overrides;
    loadOptions.overrides.insert(loadOptions.overrides.end(), _tuningOverrides.begin(),
                                 _tuningOverrides.end());
    platform::Faults faults;
    bool loaded = _options.scenePath.empty()
                      ? loader.LoadText(EmbeddedLevelText(), kEmbeddedLevelName, scene,
                                        loadOptions, faults)
                      : loader.LoadFile(_options.scenePath, scene, loadOptions, faults);
    if (!loaded) {
        std::string report = faults.Format();
        if (report.empty()) report = SceneSource() + ": the scene was refused\n";
        std::fputs(report.c_str(), stderr);
    }
    return loaded;
}

void Game::KeepHeldProgress() {
    // A level without a navigation surface (or a run of no frames) never reports a bake; what
    // it set is kept once its run is over, unless the level was refused.
    if (platform::Prefs::Holding()) platform::Prefs::ReleaseHeld(_levelBuilt);
}

std::string Game::SceneSource() const {
    return _options.scenePath.empty() ? std::string(kEmbeddedLevelName) : _options.scenePath;
}

bool Game::ReadPointerScript(std::vector<platform::PointerScriptEntry>& entries) const {
    entries.clear();
    if (_options.inputPath.empty()) return true;
    std::string error;
    auto script = platform::LoadPointerScript(_options.inputPath, error, _options.width,
                                              _options.height);
    if (!script) {
        std::fprintf(stderr, "--input %s\n", error.c_str());
        return false;
    }
    entries = std::move(*script);
    return true;
}

int Game::RunHeadless() {
    platform::FrameDriverOptions driver;
    driver.frames = _options.frames.value_or(1);
    driver.script = std::move(_script);
    driver.screenWidth = _options.width;
    driver.screenHeight = _options.height;
    const int frames = _options.frames.value_or(1);
    platform::RunHeadless(*_scene, driver, _options.dt);
    KeepHeldProgress();
    if (_exitCode != kExitDone) return _exitCode;
    if (_levelBuilt) {
        std::printf("%s\n", LevelLine(game::BuildLevelDump(*_scene), frames > 0).c_str());
        std::fflush(stdout);
    }
    return kExitDone;
}

int Game::RunWindowed() {
    std::vector<platform::PointerScriptEntry> script = std::move(_script);
    if (_options.frames && *_options.frames == 0) return _exitCode;
    platform::WindowedOptions windowed;
    windowed.width = _options.width;
    windowed.height = _options.height;
    windowed.fixedDt = _options.dtGiven ? _options.dt : 0.0f;
    windowed.frames = _options.frames.value_or(0);
    windowed.screenshotPath = _options.screenshotPath;
    // The screenshot follows the frame it names; nothing is drawn before the first one.
    if (_options.atFrame) windowed.screenshotFrame = std::max(1, *_options.atFrame);
    const int screenshotFrame = windowed.screenshotFrame > 0 ? windowed.screenshotFrame
                                : windowed.frames > 0        ? windowed.frames
                                                             : 1;
    windowed.script = std::move(script);
    // Counts the frames drawn, to tell a screenshot whose frame never came (the window closed
    // first) from one that was taken.
    int framesDrawn = 0;
    windowed.onFrameDrawn = [&framesDrawn](platform::Scene&, platform::Window&) { ++framesDrawn; };
    // Sent to the background, the game pauses as a phone game does; it stays paused on return
    // until the player resumes.
    windowed.onFocusLost = [](platform::Scene& scene) {
        if (auto* flow = scene.FindComponent<game::UIMoveHandler>()) flow->PauseForBackground();
    };

    // F2 shows the debug overlay; attached first, so the tuning panel draws over it.
    platform::DebugOverlayOptions overlayOptions;
    overlayOptions.collect = CollectDebugShapes;
    overlayOptions.visible = _options.debugOverlay;
    platform::DebugOverlay overlay(std::move(overlayOptions));
    overlay.Attach(windowed);

    // F1 opens the tuning panel over the settings loaders; its reload keeps its values.
    platform::TuningPanelOptions tuning;
    tuning.componentTypes = {"AIOptionsLoader", "BookOptionsLoader", "MazeOptionsLoader",
                             "PlayerOptionsLoader"};
    tuning.scenePath = _options.scenePath;
    tuning.reloadWithOverrides = [this](platform::Scene& scene,
                                        std::vector<platform::FieldOverride> overrides) {
        _tuningOverrides = std::move(overrides);
        scene.RequestReload();
    };
    platform::TuningPanel panel(std::move(tuning));
    panel.Attach(windowed);

    // The player's shadows choice is asked at every drawn frame, so a change shows at once.
    _scene->Service<platform::Renderer>().SetShadowsSetting([] { return game::DisplaySettings::Shadows(); });

    int status = platform::RunWindowed(*_scene, windowed);
    if (status == platform::kWindowedNoDisplay) {
        platform::Prefs::ReleaseHeld(false);  // the display went away after the check: no run
        return kExitNoDisplay;
    }
    KeepHeldProgress();
    if (_exitCode != kExitDone) return _exitCode;
    if (status == platform::kWindowedScreenshotFailed) return kExitWriteFailed;
    if (!_options.screenshotPath.empty() && framesDrawn < screenshotFrame) {
        std::fprintf(stderr,
                     "--screenshot %s: not taken: the run ended after %d frames, before frame %d\n",
                     _options.screenshotPath.c_str(), framesDrawn, screenshotFrame);
        return kExitWriteFailed;
    }
    return kExitDone;
}

int Game::Finish() {
    if (_options.dumpPath.empty() || !_levelBuilt) return _exitCode;
    std::string text = game::BuildLevelDump(*_scene).dump(2) + "\n";
    std::string error;
    if (!WriteFileAtomically(_options.dumpPath, text, error)) {
        std::fprintf(stderr, "dump %s: cannot write it: %s\n", _options.dumpPath.c_str(),
                     error.c_str());
        return _exitCode != kExitDone ? _exitCode : kExitWriteFailed;
    }
    return _exitCode;
}

}  // namespace app
