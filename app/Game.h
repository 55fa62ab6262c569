#pragma once

// The game process: opens the progress store, builds the scene from the level data and
// runs it. Windowed and headless drivers run the same Scene (GetScene).

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "platform/core/OutputFile.h"
#include "platform/core/Scene.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/PointerScript.h"
#include "platform/store/Store.h"

namespace app {

// Process exit codes.
enum ExitCode : int {
    kExitDone = 0,
    kExitWriteFailed = 1,  // the run ended but its report could not be written
    kExitBadArguments = 2,
    kExitSceneRefused = 3,
    kExitStoreUnusable = 4,
    kExitNoDisplay = 5,  // no window could be opened; --headless runs without one
    kExitDisplayLost = 6,  // the window's display connection went away during the run
    kExitProgressNotSaved = 7,  // the store refused the run's last progress until the end
};

class Game {
public:
    explicit Game(Options options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Reads the pointer script and, for a window, checks the display; then opens the store,
    // installs it for Prefs, registers the components and loads the level. Returns kExitDone,
    // or the exit code after printing why to stderr; a run refused before the store is opened
    // leaves it untouched (not even created).
    int Start();
    // Runs the headless frames, then prints the level line. Returns the exit code.
    int RunHeadless();
    // Runs the game in a window until it closes or --frames frames ran. Returns the exit code.
    int RunWindowed();
    // Writes the dump when asked for and a level was built. Returns the exit code.
    int Finish();

    platform::Scene& GetScene() { return *_scene; }
    // The component types and report sections the level was built with (set by Start).
    const platform::ComponentRegistry& Registry() const { return *_registry; }
    const Options& GetOptions() const { return _options; }

private:
    // The steps of Start. Refuses the run on bad arguments, a missing display or refused scene
    // data, before anything touches the store.
    int RefuseEarly();
    // Opens --events; false after printing why.
    bool OpenEventStream();
    // Whether a window can be opened; false after printing why.
    bool DisplayAvailable() const;
    // Checks the scene data on a scratch scene; false after printing its faults.
    bool SceneDataAccepted();
    // Opens the progress store and installs it for Prefs.
    int OpenProgress();
    // Makes the scene and its services, then loads the level.
    int BuildLevel();
    // The event log, when the dump, the bot, --events or a window's feedback reads it.
    void InstallEventLog();
    // Holds back what the level stores until its navigation mesh baked; a failed bake refuses
    // the level.
    void HoldProgressUntilBaked();
    bool Load(platform::Scene& scene);
    // Reads --input into `entries` (empty without --input); false after printing the fault.
    bool ReadPointerScript(std::vector<platform::PointerScriptEntry>& entries) const;
    // The level's name in messages: the --scene path or the embedded level's name.
    std::string SceneSource() const;
    // Installs vibration, and for a window the audio (opened now) and the slow-motion scale.
    void StartFeedbackServices();
    // Ends the hold on progress sets that no bake ended, after the frames ran.
    void KeepHeldProgress();

    Options _options;
    std::unique_ptr<platform::Store> _store;  // outlives the scene
    std::unique_ptr<platform::RecordAppender> _eventStream;  // --events, open from Start to the end
    std::unique_ptr<platform::ComponentRegistry> _registry;
    std::unique_ptr<platform::Scene> _scene;
    std::string _sceneText;    // the level's JSON
    std::string _sceneSource;  // its name in messages
    std::vector<platform::PointerScriptEntry> _script;  // --input, read by Start
    bool _levelBuilt = false;
    int _exitCode = kExitDone;
    // Values set in the tuning panel; every later load applies them after the command line's.
    std::vector<platform::FieldOverride> _tuningOverrides;
};

}  // namespace app
