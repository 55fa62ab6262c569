#pragma once

// Command-line options of the game executable.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/SceneLoader.h"

namespace app {

struct Options {
    bool help = false;
    bool version = false;            // --version: print VersionText() and exit
    bool headless = false;
    std::optional<int> frames;       // frames to run, then exit; >= 0
    float dt = 1.0f / 60.0f;         // seconds per frame, > 0
    bool dtGiven = false;            // --dt given: the window runs fixed frames, not real time
    std::string scenePath;           // empty: the level embedded in the executable
    std::string storePath;           // empty when no default could be found
    std::string dumpPath;            // empty: no dump
    std::string eventsPath;          // empty: events are not streamed
    bool bot = false;                // the autopilot plays through the pointer
    int botLevels = 0;               // --levels: levels the autopilot plays; 0 = level after level
    bool debugOverlay = false;       // the debug overlay is shown from the start (F2 toggles)
    // In command-line order; --seed N stands here as MazeOptionsLoader._seedNumber=N.
    std::vector<platform::FieldOverride> overrides;

    // Parsed now, used by the windowed driver.
    std::string inputPath;           // pointer script
    int width = 540;                 // window size in pixels
    int height = 960;
    std::string screenshotPath;
    std::optional<int> atFrame;      // frame after which the screenshot is taken; >= 0
    int fps = 0;                     // --fps: frames a second of a window by a timer; 0 = the display's
};

struct ParseResult {
    std::optional<Options> options;  // empty on a bad argument
    std::string error;               // names the option and the value
};

// Reads the environment (XDG_DATA_HOME, HOME) for the default store path.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// Parses argv-style arguments (without the program name). Options take their value as the
// next argument or after '=' (--frames=3).
ParseResult ParseOptions(const std::vector<std::string>& args, const EnvLookup& env);

// The default store path from the environment, or empty when neither variable helps.
std::string DefaultStorePath(const EnvLookup& env);

// One line per option, for --help.
std::string HelpText();

// "hollow-stacks 0.1.0", for --version.
std::string VersionText();

}  // namespace app
