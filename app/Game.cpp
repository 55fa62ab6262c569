#include "app/Game.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/Dump.h"
#include "app/EmbeddedLevel.h"
#include "app/RegisterGame.h"
#include "bot/Bot.h"
#include "platform/core/EventLog.h"
#include "platform/core/ScreenOutput.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/input/Pointer.h"
#include "platform/render/RunWindowed.h"
#include "platform/store/Prefs.h"
#include "platform/tuning/TuningPanel.h"

namespace app {

namespace {

// Seconds of game time a headless bot run goes on after the last book was taken.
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

// "level 7: 10x10 maze" from the dump's stable keys; what is missing is left out.
std::string LevelLine(const nlohmann::json& dump) {
    std::string line = "level";
    if (auto it = dump.find("level"); it != dump.end() && it->is_number_integer()) {
        line += " " + std::to_string(it->get<long long>());
    }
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
}

int Game::Start() {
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

    _registry = std::make_unique<platform::ComponentRegistry>();
    game::RegisterGame(*_registry);
    _scene = std::make_unique<platform::Scene>();
    // The record of what happened is kept only when someone will read it: the dump, or a
    // bot run whose dump or tests look at the events.
    if (!_options.dumpPath.empty() || _options.bot) {
        _scene->SetService(std::make_shared<platform::EventLog>(*_scene));
    }
    // Installed before the pointer exists, so its feeds reach the game in the same frame.
    // Headless, the run ends a while after the last book, once its vanishing has played.
    if (_options.bot) {
        _scene->SetService(std::make_shared<bot::Bot>(_options.headless ? kBotLingerSeconds : -1.0));
    }
    // Without a window only the bot and the dump read what the screen would show; for anyone
    // else the work that only feeds the screen is skipped.
    if (_options.headless && !_options.bot && _options.dumpPath.empty()) {
        _scene->SetService(std::make_shared<platform::ScreenOutput>(false));
    }

    if (!Load(*_scene)) return kExitSceneRefused;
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
        if (report.empty()) {
            report = (_options.scenePath.empty() ? std::string(kEmbeddedLevelName)
                                                 : _options.scenePath) +
                     ": the scene was refused\n";
        }
        std::fputs(report.c_str(), stderr);
    }
    return loaded;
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
    std::vector<platform::PointerScriptEntry> script;
    if (!ReadPointerScript(script)) return kExitBadArguments;
    platform::Pointer& pointer = _scene->Service<platform::Pointer>();
    pointer.SetScreenSize(_options.width, _options.height);
    if (!script.empty()) pointer.SetScript(std::make_shared<platform::PointerScriptPlayer>(script));
    int frames = _options.frames.value_or(1);
    platform::RunHeadless(*_scene, frames, _options.dt);
    if (_exitCode != kExitDone) return _exitCode;
    if (!_options.screenshotPath.empty()) {
        std::fprintf(stderr, "--screenshot %s: nothing is drawn with --headless; run without it\n",
                     _options.screenshotPath.c_str());
        return kExitWriteFailed;
    }
    if (_levelBuilt) {
        std::printf("%s\n", LevelLine(game::BuildLevelDump(*_scene)).c_str());
        std::fflush(stdout);
    }
    return kExitDone;
}

int Game::RunWindowed() {
    std::vector<platform::PointerScriptEntry> script;
    if (!ReadPointerScript(script)) return kExitBadArguments;
    if (_options.frames && *_options.frames == 0) return _exitCode;
    platform::WindowedOptions windowed;
    windowed.width = _options.width;
    windowed.height = _options.height;
    windowed.fixedDt = _options.dtGiven ? _options.dt : 0.0f;
    windowed.frames = _options.frames.value_or(0);
    windowed.screenshotPath = _options.screenshotPath;
    // The screenshot follows the frame it names; nothing is drawn before the first one.
    if (_options.atFrame) windowed.screenshotFrame = std::max(1, *_options.atFrame);
    windowed.script = std::move(script);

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

    int status = platform::RunWindowed(*_scene, windowed);
    if (status == platform::kWindowedNoDisplay) return kExitNoDisplay;
    if (_exitCode != kExitDone) return _exitCode;
    if (status == platform::kWindowedScreenshotFailed) return kExitWriteFailed;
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
