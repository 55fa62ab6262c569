#include "app/Game.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ai/UnitFieldOfView.h"
#include "app/DebugOverlayShapes.h"
#include "app/Dump.h"
#include "app/EmbeddedLevel.h"
#include "app/EmbeddedSounds.h"
#include "app/RegisterGame.h"
#include "bot/Bot.h"
#include "platform/core/EventLog.h"
#include "platform/core/OutputFile.h"
#include "platform/core/ScreenOutput.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/audio/Audio.h"
#include "platform/audio/Vibration.h"
#include "platform/core/TimeScale.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Report.h"
#include "platform/input/Pointer.h"
#include "platform/navigation/NavSurface.h"
#include "platform/render/Renderer.h"
#include "platform/app/RunWindowed.h"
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

// The two sections of the level report the level line reads, without the rest of the report.
nlohmann::json LineSections(const platform::ComponentRegistry& registry, platform::Scene& scene) {
    nlohmann::json out;
    for (const platform::ComponentRegistry::ReportSection& section : registry.ReportSections()) {
        if (section.key != "level" && section.key != "maze") continue;
        nlohmann::json entry;
        if (section.write(scene, platform::ReportNode(entry))) out[section.key] = std::move(entry);
    }
    return out;
}

}  // namespace

Game::Game(Options options) : _options(std::move(options)) {}

Game::~Game() {
    // Objects may still read progress while they are torn down; the store goes last.
    _scene.reset();
    platform::Prefs::Install(nullptr);
}

int Game::Start() {
    // Everything that can refuse the run is checked before the store is opened, so a refused
    // run leaves the progress, and whether a store file exists, as they were.
    if (const int refused = RefuseEarly(); refused != kExitDone) return refused;
    if (const int refused = OpenProgress(); refused != kExitDone) return refused;
    return BuildLevel();
}

int Game::RefuseEarly() {
    if (!ReadPointerScript(_script)) return kExitBadArguments;
    if (!OpenEventStream()) return kExitBadArguments;
    if (!_options.headless && !DisplayAvailable()) return kExitNoDisplay;
    _registry = std::make_unique<platform::ComponentRegistry>();
    game::RegisterGame(*_registry);
    if (!SceneDataAccepted()) return kExitSceneRefused;
    return kExitDone;
}

bool Game::OpenEventStream() {
    if (_options.eventsPath.empty()) return true;
    std::string why;
    _eventStream = std::make_unique<platform::RecordAppender>();
    if (_eventStream->Open(_options.eventsPath, why)) return true;
    std::fprintf(stderr, "--events %s: cannot open it: %s\n", _options.eventsPath.c_str(), why.c_str());
    return false;
}

bool Game::DisplayAvailable() const {
    std::string why;
    if (platform::Window::DisplayAvailable(why)) return true;
    std::fprintf(stderr,
                 "hollow-stacks: no window can be opened: %s; run with --headless to play "
                 "without a window\n",
                 why.c_str());
    return false;
}

bool Game::SceneDataAccepted() {
    // The scene data is checked on a scene of its own whose load is never ended, so no hook
    // runs and nothing reads or writes progress; its faults are printed here.
    platform::Scene check;
    check.BeginLoad();
    return Load(check);
}

int Game::OpenProgress() {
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
    // The player is told in the game too, on the main menu.
    if (opened.status == platform::OpenResult::Status::RecoveredDamaged) {
        platform::Prefs::SetProgressWasReset(true);
    }
    return kExitDone;
}

int Game::BuildLevel() {
    _scene = std::make_unique<platform::Scene>();
    InstallEventLog();
    // Its slot runs it before the pointer poll, so its feeds reach the game in the same frame.
    // With --levels, the run ends a while after the last of them was won or lost.
    if (_options.bot) {
        _scene->SetService(std::make_shared<bot::Bot>(
            _options.botLevels > 0 ? kBotLingerSeconds : -1.0, _options.botLevels));
    }
    StartFeedbackServices();
    HoldProgressUntilBaked();
    // Without a window only the bot (every frame) and the dump (once, at the end) read what
    // the screen would show; the work that only feeds the screen is skipped for anyone else,
    // and done once at the end for the dump.
    if (_options.headless && !_options.bot) {
        _scene->SetService(
            std::make_shared<platform::ScreenOutput>(false, !_options.dumpPath.empty()));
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

void Game::InstallEventLog() {
    // The record of what happened is kept only when someone will read it: the dump, or a
    // bot run whose dump or tests look at the events.
    // A window's game also reads it: its sounds and screen feedback follow the logged events.
    const bool reportAsked = !_options.dumpPath.empty() || _options.bot || _eventStream;
    if (!reportAsked && _options.headless) return;
    auto log = std::make_shared<platform::EventLog>(*_scene);
    log->SetKeepRecords(reportAsked);
    // Each line reaches the system as its event happens, so a killed process loses none.
    // A line that cannot be written (a full disk) is told once; the run then ends with
    // kExitWriteFailed, and the file keeps only whole lines.
    if (_eventStream) {
        log->SetListener([this](const platform::LoggedEvent& e) {
            if (_eventStream->Failed()) return;
            if (_eventStream->Append(game::EventJson(e).dump() + "\n")) return;
            std::fprintf(stderr, "--events %s: cannot write it: %s; no more events are written\n",
                         _options.eventsPath.c_str(), _eventStream->Error().c_str());
        });
    }
    _scene->SetService(std::move(log));
}

void Game::HoldProgressUntilBaked() {
    // The maze bakes its mesh as the level starts; a level nobody can walk is refused like
    // refused scene data, in one line that says why. Until the bake, what the level stores is
    // held back (a reset launch stores as it is created), so a refused level leaves the progress
    // as it was.
    platform::NavBakeReport& bakes = _scene->Service<platform::NavBakeReport>();
    bakes.onFailed = [this](platform::NavSurface&, const std::string& why) {
        std::fprintf(stderr, "%s: the level is refused: no navigation mesh could be baked for it: %s\n",
                     SceneSource().c_str(), why.c_str());
        // Dropped, and held on, so the hooks still running in this frame store nothing either.
        platform::Prefs::ReleaseHeld(false);
        platform::Prefs::Hold();
        _levelBuilt = false;
        _exitCode = kExitSceneRefused;
        _scene->RequestQuit();
    };
    bakes.onBaked = [](platform::NavSurface&) { platform::Prefs::ReleaseHeld(true); };
    platform::Prefs::Hold();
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

void Game::StartFeedbackServices() {
    // A headless run opens no audio device and vibrates nothing; the game plays the same.
    _scene->SetService(std::make_shared<platform::Vibration>(!_options.headless));
    if (_options.headless) return;
    _scene->SetService(std::make_shared<platform::TimeScale>());
    auto audio = std::make_shared<platform::Audio>(*_scene);
    for (const EmbeddedSound& sound : EmbeddedSounds()) audio->RegisterSound(std::string(sound.name), sound.wav);
    // A fixed frame time makes the run a recording: its sound follows game time, not the wall.
    platform::AudioOpenOptions audioOptions;
    audioOptions.lockstep = _options.dtGiven;
    for (const std::string& note : audio->Open(audioOptions).notes)
        std::fprintf(stderr, "hollow-stacks: %s\n", note.c_str());
    _scene->SetService(std::move(audio));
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
        std::printf("%s\n", LevelLine(LineSections(*_registry, *_scene), frames > 0).c_str());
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
    windowed.fps = _options.fps;
    // A paused game shows a still screen: a few frames a second keep it drawn.
    windowed.idle = [this] { return _scene->IsPaused(); };
    // The screenshot follows the frame it names; nothing is drawn before the first one.
    if (_options.atFrame) windowed.screenshotFrame = std::max(1, *_options.atFrame);
    const int screenshotFrame = windowed.screenshotFrame > 0 ? windowed.screenshotFrame
                                : windowed.frames > 0        ? windowed.frames
                                                             : 1;
    windowed.script = std::move(script);
    windowed.onProblem = [](const std::string& problem) { std::fprintf(stderr, "hollow-stacks: %s\n", problem.c_str()); };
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

    // The display went away under the window: what the store refused so far gets one more
    // try, then the run ends with a code of its own.
    platform::Window::SetDisplayLostHandler([] {
        std::fprintf(stderr, "hollow-stacks: the connection to the display was lost; the game "
                             "cannot go on without it\n");
        if (platform::Prefs::Holding()) platform::Prefs::ReleaseHeld(true);
        platform::Prefs::FlushPending();
        std::fflush(stdout);
        std::_Exit(kExitDisplayLost);
    });
    // The sound ends before the window: closing the window shuts all of SDL down, the audio
    // device with it, and a device that plays in step with the game writes out what it reached.
    windowed.onWindowClosing = [closing = std::move(windowed.onWindowClosing)](platform::Scene& scene,
                                                                          platform::Window& window) {
        if (closing) closing(scene, window);
        if (auto* audio = scene.FindService<platform::Audio>()) audio->Close();
    };
    // The player's shadows choice is asked at every drawn frame, so a change shows at once.
    _scene->Service<platform::Renderer>().SetShadowsSetting([] { return game::DisplaySettings::Shadows(); });

    int status = platform::RunWindowed(*_scene, windowed);
    platform::Window::SetDisplayLostHandler(nullptr);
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
    // A save the store refused is tried once more; progress that never reached the store is a
    // failed run, whatever else went well.
    if (_store && !platform::Prefs::FlushPending()) {
        std::fprintf(stderr, "progress store %s: the last progress of this run could not be saved\n",
                     _store->Path().c_str());
        if (_exitCode == kExitDone) _exitCode = kExitProgressNotSaved;
    }
    // An event stream that lost lines is a report not written in full.
    const int exitCode = _exitCode == kExitDone && _eventStream && _eventStream->Failed()
                             ? kExitWriteFailed
                             : _exitCode;
    if (_options.dumpPath.empty() || !_levelBuilt) return exitCode;
    // The view fans as the last frame would have drawn them.
    for (game::UnitFieldOfView* view :
         _scene->FindComponents<game::UnitFieldOfView>(/*includeInactive=*/true))
        view->BuildLastFan();
    std::string text = game::BuildLevelDump(*_registry, *_scene).dump(2) + "\n";
    std::string error;
    if (!platform::WriteWholeFile(_options.dumpPath, text, error)) {
        std::fprintf(stderr, "--dump %s: cannot write it: %s\n", _options.dumpPath.c_str(),
                     error.c_str());
        return exitCode != kExitDone ? exitCode : kExitWriteFailed;
    }
    return exitCode;
}

}  // namespace app
