#include "app/Options.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

namespace app {

namespace {

constexpr int kMaxWindowSide = 16384;  // pixels; larger is a typo, not a window
constexpr int kMaxFps = 1000;          // frames a second; more is a typo
constexpr std::size_t kHelpColumn = 24;   // characters before an option's text in --help
constexpr std::size_t kHelpWidth = 100;   // characters per --help line

struct OptionInfo {
    const char* name;
    const char* value;  // nullptr: a flag without value
    const char* help;
};

const OptionInfo kOptionInfos[] = {
    {"--help", nullptr, "list the options and exit (also -h)"},
    {"--version", nullptr, "print the version and exit"},
    {"--headless", nullptr, "run without a window"},
    {"--frames", "N", "run N frames, then exit (headless default: 1)"},
    {"--dt", "S", "seconds per frame; headless runs default to 1/60, a window follows the wall "
                  "clock unless --dt is given, which makes windowed runs and their screenshots "
                  "reproducible"},
    {"--scene", "FILE", "level scene to load (default: the shipped level)"},
    {"--store", "FILE", "progress store (default $XDG_DATA_HOME/hollow-stacks/progress.db); its folder "
                        "must exist; one game at a time plays on a store"},
    {"--seed", "N", "level seed: 0 stored level, > 0 that level storing nothing, < 0 reset the "
                    "progress to level 1 with an empty wallet"},
    {"--set", "[OBJECT_ID:]COMPONENT.FIELD=VALUE", "override a scene field (repeatable)"},
    {"--dump", "FILE", "write a JSON report of the level when the run ends (into an existing folder)"},
    {"--events", "FILE", "append each logged event to FILE as one JSON line the moment it happens "
                         "(into an existing folder)"},
    {"--input", "FILE", "pointer script to play (format: docs/pointer-script.md)"},
    {"--bot", nullptr,
     "let the autopilot play through the pointer: it starts play, takes every book, catches the "
     "ghosts and taps the end screen on to the next level (not with --input)"},
    {"--levels", "N", "with --bot: stop after N levels won or lost (the run then ends 5 s later); "
                      "default: level after level"},
    {"--debug-overlay", nullptr,
     "show the debug overlay from the start (F2 toggles it): per ghost its stage and movement, "
     "path, scent and patrol points, and the player's view cone"},
    {"--size", "WxH", "window size in pixels (default 540x960)"},
    {"--screenshot", "FILE", "save a PNG of the window, FILE ending in .png (not with --headless)"},
    {"--at-frame", "N", "with --screenshot: frame after which the screenshot is taken (default: "
                        "the last); at most --frames"},
    {"--fps", "N", "frames a second of the window, paced by a timer (default: the display's refresh "
                   "where the driver waits for it, else 60); while paused at most 4"},
};

const OptionInfo* FindOption(std::string_view name) {
    if (name == "-h") name = "--help";
    for (const OptionInfo& info : kOptionInfos) {
        if (name == info.name) return &info;
    }
    return nullptr;
}

struct IntResult {
    std::optional<int> value;
    bool tooLarge = false;  // a whole number, but beyond the range of int (either sign)
};

// Whole-string integer, no sign games, no trailing text.
IntResult ParseInt(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ptr != end) return {};
    if (ec == std::errc::result_out_of_range) return {std::nullopt, true};
    if (ec != std::errc()) return {};
    return {value};
}

std::optional<float> ParseFloat(std::string_view text) {
    float value = 0.0f;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

bool EndsWithPng(std::string_view path) {
    if (path.size() < 4) return false;
    std::string ending(path.substr(path.size() - 4));
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending == ".png";
}

// Why the folder that would hold `path` cannot hold it, or empty when it can.
std::string MissingParentFolder(const std::string& path) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (parent.empty()) return {};
    std::error_code ec;
    if (std::filesystem::is_directory(parent, ec)) return {};
    if (std::filesystem::exists(parent, ec)) return "'" + parent.string() + "' is not a folder";
    return "the folder '" + parent.string() + "' does not exist";
}

std::string Quote(std::string_view value) {
    std::string quoted;
    quoted.reserve(value.size() + 2);
    quoted.append(1, '\'').append(value).append(1, '\'');
    return quoted;
}

}  // namespace

std::string DefaultStorePath(const EnvLookup& env) {
    // Relative XDG paths are invalid by that convention and are ignored.
    if (auto xdg = env("XDG_DATA_HOME"); xdg && !xdg->empty() && xdg->front() == '/') {
        return *xdg + "/hollow-stacks/progress.db";
    }
    if (auto home = env("HOME"); home && !home->empty()) {
        return *home + "/.local/share/hollow-stacks/progress.db";
    }
    return {};
}

std::string VersionText() { return std::string("hollow-stacks ") + HS_VERSION + "\n"; }

std::string HelpText() {
    std::string text = "usage: hollow-stacks [options]\n";
    for (const OptionInfo& info : kOptionInfos) {
        std::string left = std::string("  ") + info.name;
        if (info.value) left += std::string(" ") + info.value;
        if (left.size() < kHelpColumn) left.resize(kHelpColumn, ' ');
        else left += "  ";
        // Long texts go on under the first line, indented to the same column.
        std::string line = left;
        std::string_view rest = info.help;
        while (!rest.empty()) {
            std::size_t take = rest.size();
            if (line.size() + take > kHelpWidth) {
                std::size_t room = kHelpWidth > line.size() ? kHelpWidth - line.size() : 0;
                std::size_t space = rest.substr(0, room + 1).rfind(' ');
                take = space == std::string_view::npos || space == 0 ? rest.find(' ') : space;
                if (take == std::string_view::npos) take = rest.size();
            }
            text += line + std::string(rest.substr(0, take)) + "\n";
            rest.remove_prefix(take);
            while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
            line.assign(kHelpColumn, ' ');
        }
    }
    text += "Each option but --set is given at most once.\n";
    text += "exit codes: 0 done, 1 dump, screenshot or events not written in full, 2 bad arguments,\n"
            "  3 scene data refused (or a level that cannot be walked), 4 progress store unusable\n"
            "  (or in use by another game), 5 no display (use --headless), 6 the display connection\n"
            "  was lost during the run, 7 the last progress could not be saved\n";
    return text;
}

namespace {

// Parsing goes in three steps: each argument is read (its option, once only, and its value),
// its family stores it (flags, counts, the frame time, file names, scene overrides, the window
// size), then the options are checked together (pairs that cannot work, file names and
// folders). A step returns the one-line message of the first fault, or nothing.
using Fault = std::optional<std::string>;

// One argument read: the option it names and its value (empty for a flag).
struct Argument {
    const OptionInfo* info = nullptr;
    std::string_view value;
};

// Reads the argument at `i` and, when the option takes one, its value (after '=' or as the
// next argument, which moves `i` on). Only --set may be given more than once: a second value
// of any other option would silently win over the first, so `seen` refuses it.
Fault ReadArgument(const std::vector<std::string>& args, std::size_t& i, std::set<std::string_view>& seen,
                   Argument& out) {
    std::string_view arg = args[i];
    std::string_view name = arg;
    std::optional<std::string_view> inlineValue;
    if (arg.starts_with("--")) {
        if (auto eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
    }
    const OptionInfo* info = FindOption(name);
    if (!info) {
        if (!arg.starts_with("-")) return "unexpected argument " + Quote(arg);
        return "unknown option " + Quote(name) + " (see --help)";
    }
    if (std::string_view(info->name) != "--set" && !seen.insert(info->name).second) {
        return std::string(info->name) + " is given more than once";
    }
    out = Argument{info, {}};
    if (info->value) {
        if (inlineValue) {
            out.value = *inlineValue;
        } else if (i + 1 < args.size()) {
            out.value = args[++i];
        } else {
            return std::string(info->name) + " needs a value " + info->value;
        }
    } else if (inlineValue) {
        return std::string(info->name) + " takes no value, got " + Quote(*inlineValue);
    }
    return std::nullopt;
}

Fault BadValue(const Argument& a, const char* expected) {
    return std::string(a.info->name) + ": " + Quote(a.value) + " is not " + expected;
}

// A whole number that was refused: beyond the range of int it says so, with the bound.
Fault BadInt(const Argument& a, const IntResult& n, const char* expected) {
    if (n.tooLarge && a.value.starts_with("-")) {
        return std::string(a.info->name) + ": " + Quote(a.value) + " is too small (at least " +
               std::to_string(std::numeric_limits<int>::min()) + ")";
    }
    if (n.tooLarge) {
        return std::string(a.info->name) + ": " + Quote(a.value) + " is too large (at most " +
               std::to_string(std::numeric_limits<int>::max()) + ")";
    }
    return BadValue(a, expected);
}

// Options without a value.
Fault StoreFlag(const Argument& a, Options& options) {
    const std::string_view name = a.info->name;
    if (name == "--help") options.help = true;
    else if (name == "--version") options.version = true;
    else if (name == "--headless") options.headless = true;
    else if (name == "--bot") options.bot = true;
    else if (name == "--debug-overlay") options.debugOverlay = true;
    return std::nullopt;
}

// Whole numbers: --levels, --frames, --at-frame, --fps.
Fault StoreCount(const Argument& a, Options& options) {
    const std::string_view name = a.info->name;
    if (name == "--levels") {
        IntResult n = ParseInt(a.value);
        if (!n.value || *n.value < 1) return BadInt(a, n, "a whole number >= 1");
        options.botLevels = *n.value;
    } else if (name == "--frames" || name == "--at-frame") {
        IntResult n = ParseInt(a.value);
        if (!n.value || *n.value < 0) {
            // A huge negative number is not a frame count either, however large.
            if (n.tooLarge && a.value.starts_with("-")) return BadValue(a, "a whole number >= 0");
            return BadInt(a, n, "a whole number >= 0");
        }
        (name == "--frames" ? options.frames : options.atFrame) = *n.value;
    } else if (name == "--fps") {
        IntResult n = ParseInt(a.value);
        if (!n.value || *n.value < 1 || *n.value > kMaxFps) {
            return BadValue(a, "a whole number of frames a second from 1 to 1000");
        }
        options.fps = *n.value;
    }
    return std::nullopt;
}

// File names; an empty one is refused here, its folder after every option is read.
Fault StorePath(const Argument& a, Options& options) {
    const std::string_view name = a.info->name;
    std::string* out = name == "--scene"        ? &options.scenePath
                       : name == "--store"      ? &options.storePath
                       : name == "--dump"       ? &options.dumpPath
                       : name == "--events"     ? &options.eventsPath
                       : name == "--input"      ? &options.inputPath
                       : name == "--screenshot" ? &options.screenshotPath
                                                : nullptr;
    if (!out) return std::nullopt;
    if (a.value.empty()) return BadValue(a, "a file name");
    *out = std::string(a.value);
    return std::nullopt;
}

// Scene overrides: --seed N stands as MazeOptionsLoader._seedNumber=N, in command-line order
// with the --set values.
Fault StoreOverride(const Argument& a, Options& options) {
    const std::string_view name = a.info->name;
    if (name == "--seed") {
        IntResult n = ParseInt(a.value);
        if (!n.value) return BadInt(a, n, "a whole number");
        options.overrides.push_back(
            platform::FieldOverride{"", "MazeOptionsLoader", "_seedNumber", std::to_string(*n.value)});
    } else if (name == "--set") {
        std::string error;
        auto parsed = platform::SceneLoader::ParseOverride(a.value, error);
        if (!parsed) return "--set: " + Quote(a.value) + ": " + error;
        options.overrides.push_back(std::move(*parsed));
    }
    return std::nullopt;
}

// The frame time (--dt) and the window size (--size).
Fault StoreWindowAndTime(const Argument& a, Options& options) {
    const std::string_view name = a.info->name;
    if (name == "--dt") {
        auto s = ParseFloat(a.value);
        if (!s || !std::isfinite(*s) || *s <= 0.0f) return BadValue(a, "a number of seconds > 0");
        options.dt = *s;
        options.dtGiven = true;
    } else if (name == "--size") {
        auto x = a.value.find('x');
        std::optional<int> w, h;
        if (x != std::string_view::npos) {
            w = ParseInt(a.value.substr(0, x)).value;
            h = ParseInt(a.value.substr(x + 1)).value;
        }
        if (!w || !h || *w < 1 || *h < 1 || *w > kMaxWindowSide || *h > kMaxWindowSide) {
            return BadValue(a, "a size WxH in pixels, like 540x960");
        }
        options.width = *w;
        options.height = *h;
    }
    return std::nullopt;
}

// Stores one argument's value in its field. Each family knows its own options and leaves
// the others alone.
Fault StoreArgument(const Argument& a, Options& options) {
    for (auto store : {StoreFlag, StoreCount, StorePath, StoreOverride, StoreWindowAndTime}) {
        if (Fault fault = store(a, options)) return fault;
    }
    return std::nullopt;
}

// Pairs that cannot do what they ask for are refused now, not after every frame ran.
Fault CheckPairs(const Options& options) {
    if (options.headless && !options.screenshotPath.empty()) {
        return "--screenshot: nothing is drawn with --headless; run without --headless";
    }
    if (options.headless && options.atFrame) {
        return "--at-frame: no screenshot is taken with --headless; run without --headless";
    }
    if (options.botLevels > 0 && !options.bot) {
        return "--levels: only the autopilot plays a number of levels; add --bot";
    }
    if (options.headless && options.fps > 0) {
        return "--fps: a headless run draws nothing and runs its frames at once; run without --headless";
    }
    if (options.bot && !options.inputPath.empty()) {
        return "--bot: the autopilot plays through the pointer itself; drop --bot or --input";
    }
    if (options.atFrame && options.screenshotPath.empty()) {
        return "--at-frame: it names the frame of a screenshot; add --screenshot FILE.png";
    }
    return std::nullopt;
}

// The files the run writes: a screenshot is a PNG, and a folder is never made for these
// files, since a misspelt path would leave one behind.
Fault CheckFiles(const Options& options) {
    if (!options.screenshotPath.empty() && !EndsWithPng(options.screenshotPath)) {
        return "--screenshot: " + Quote(options.screenshotPath) +
               " is not a .png file name (the screenshot is a PNG)";
    }
    for (const auto& [option, path] : {std::pair<const char*, const std::string*>{"--dump", &options.dumpPath},
                                       {"--events", &options.eventsPath},
                                       {"--store", &options.storePath}}) {
        if (path->empty()) continue;
        if (std::string why = MissingParentFolder(*path); !why.empty()) {
            return std::string(option) + ": " + Quote(*path) + ": " + why;
        }
    }
    return std::nullopt;
}

// The screenshot's frame must be one that runs.
Fault CheckFrames(const Options& options) {
    if (options.atFrame && options.frames && *options.atFrame > *options.frames) {
        return "--at-frame " + std::to_string(*options.atFrame) + " is after the last of the " +
               std::to_string(*options.frames) + " frames of --frames";
    }
    return std::nullopt;
}

ParseResult Refused(std::string message) {
    ParseResult result;
    result.error = std::move(message);
    return result;
}

}  // namespace

ParseResult ParseOptions(const std::vector<std::string>& args, const EnvLookup& env) {
    Options options;
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
        Argument argument;
        if (Fault fault = ReadArgument(args, i, seen, argument)) return Refused(std::move(*fault));
        if (Fault fault = StoreArgument(argument, options)) return Refused(std::move(*fault));
    }
    for (auto check : {CheckPairs, CheckFiles, CheckFrames}) {
        if (Fault fault = check(options)) return Refused(std::move(*fault));
    }

    if (options.storePath.empty()) options.storePath = DefaultStorePath(env);
    ParseResult result;
    result.options = std::move(options);
    return result;
}

}  // namespace app
