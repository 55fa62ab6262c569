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

ParseResult ParseOptions(const std::vector<std::string>& args, const EnvLookup& env) {
    Options options;
    auto bad = [](std::string message) {
        ParseResult result;
        result.error = std::move(message);
        return result;
    };

    // Only --set may be given more than once; a second value of any other option would
    // silently win over the first.
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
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
            if (!arg.starts_with("-")) return bad("unexpected argument " + Quote(arg));
            return bad("unknown option " + Quote(name) + " (see --help)");
        }
        if (std::string_view(info->name) != "--set" && !seen.insert(info->name).second) {
            return bad(std::string(info->name) + " is given more than once");
        }

        std::string_view value;
        if (info->value) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return bad(std::string(info->name) + " needs a value " + info->value);
            }
        } else if (inlineValue) {
            return bad(std::string(info->name) + " takes no value, got " + Quote(*inlineValue));
        }
        auto badValue = [&](const char* expected) {
            return bad(std::string(info->name) + ": " + Quote(value) + " is not " + expected);
        };
        auto badInt = [&](const IntResult& n, const char* expected) {
            if (n.tooLarge && value.starts_with("-")) {
                return bad(std::string(info->name) + ": " + Quote(value) + " is too small (at least " +
                           std::to_string(std::numeric_limits<int>::min()) + ")");
            }
            if (n.tooLarge) {
                return bad(std::string(info->name) + ": " + Quote(value) + " is too large (at most " +
                           std::to_string(std::numeric_limits<int>::max()) + ")");
            }
            return badValue(expected);
        };
        auto needPath = [&](std::string& out) -> bool {
            if (value.empty()) return false;
            out = std::string(value);
            return true;
        };

        if (info->name == std::string_view("--help")) {
            options.help = true;
        } else if (name == "--version") {
            options.version = true;
        } else if (name == "--headless") {
            options.headless = true;
        } else if (name == "--bot") {
            options.bot = true;
        } else if (name == "--debug-overlay") {
            options.debugOverlay = true;
        } else if (name == "--levels") {
            IntResult n = ParseInt(value);
            if (!n.value || *n.value < 1) return badInt(n, "a whole number >= 1");
            options.botLevels = *n.value;
        } else if (name == "--frames" || name == "--at-frame") {
            IntResult n = ParseInt(value);
            if (!n.value || *n.value < 0) {
                // A huge negative number is not a frame count either, however large.
                if (n.tooLarge && value.starts_with("-")) return badValue("a whole number >= 0");
                return badInt(n, "a whole number >= 0");
            }
            (name == "--frames" ? options.frames : options.atFrame) = *n.value;
        } else if (name == "--fps") {
            IntResult n = ParseInt(value);
            if (!n.value || *n.value < 1 || *n.value > kMaxFps) {
                return badValue("a whole number of frames a second from 1 to 1000");
            }
            options.fps = *n.value;
        } else if (name == "--dt") {
            auto s = ParseFloat(value);
            if (!s || !std::isfinite(*s) || *s <= 0.0f) return badValue("a number of seconds > 0");
            options.dt = *s;
            options.dtGiven = true;
        } else if (name == "--scene") {
            if (!needPath(options.scenePath)) return badValue("a file name");
        } else if (name == "--store") {
            if (!needPath(options.storePath)) return badValue("a file name");
        } else if (name == "--dump") {
            if (!needPath(options.dumpPath)) return badValue("a file name");
        } else if (name == "--events") {
            if (!needPath(options.eventsPath)) return badValue("a file name");
        } else if (name == "--input") {
            if (!needPath(options.inputPath)) return badValue("a file name");
        } else if (name == "--screenshot") {
            if (!needPath(options.screenshotPath)) return badValue("a file name");
        } else if (name == "--seed") {
            IntResult n = ParseInt(value);
            if (!n.value) return badInt(n, "a whole number");
            options.overrides.push_back(platform::FieldOverride{"", "MazeOptionsLoader", "_seedNumber",
                                                                std::to_string(*n.value)});
        } else if (name == "--set") {
            std::string error;
            auto parsed = platform::SceneLoader::ParseOverride(value, error);
            if (!parsed) return bad("--set: " + Quote(value) + ": " + error);
            options.overrides.push_back(std::move(*parsed));
        } else if (name == "--size") {
            auto x = value.find('x');
            std::optional<int> w, h;
            if (x != std::string_view::npos) {
                w = ParseInt(value.substr(0, x)).value;
                h = ParseInt(value.substr(x + 1)).value;
            }
            if (!w || !h || *w < 1 || *h < 1 || *w > kMaxWindowSide || *h > kMaxWindowSide) {
                return badValue("a size WxH in pixels, like 540x960");
            }
            options.width = *w;
            options.height = *h;
        }
    }

    // Pairs that cannot do what they ask for are refused now, not after every frame ran.
    if (options.headless && !options.screenshotPath.empty()) {
        return bad("--screenshot: nothing is drawn with --headless; run without --headless");
    }
    if (options.headless && options.atFrame) {
        return bad("--at-frame: no screenshot is taken with --headless; run without --headless");
    }
    if (options.botLevels > 0 && !options.bot) {
        return bad("--levels: only the autopilot plays a number of levels; add --bot");
    }
    if (options.headless && options.fps > 0) {
        return bad("--fps: a headless run draws nothing and runs its frames at once; run without --headless");
    }
    if (options.bot && !options.inputPath.empty()) {
        return bad("--bot: the autopilot plays through the pointer itself; drop --bot or --input");
    }
    if (options.atFrame && options.screenshotPath.empty()) {
        return bad("--at-frame: it names the frame of a screenshot; add --screenshot FILE.png");
    }
    if (!options.screenshotPath.empty() && !EndsWithPng(options.screenshotPath)) {
        return bad("--screenshot: " + Quote(options.screenshotPath) +
                   " is not a .png file name (the screenshot is a PNG)");
    }
    // A folder is never made for these files: a misspelt path would leave one behind.
    for (const auto& [option, path] : {std::pair<const char*, const std::string*>{"--dump", &options.dumpPath},
                                       {"--events", &options.eventsPath},
                                       {"--store", &options.storePath}}) {
        if (path->empty()) continue;
        if (std::string why = MissingParentFolder(*path); !why.empty()) {
            return bad(std::string(option) + ": " + Quote(*path) + ": " + why);
        }
    }
    if (options.atFrame && options.frames && *options.atFrame > *options.frames) {
        return bad("--at-frame " + std::to_string(*options.atFrame) + " is after the last of the " +
                   std::to_string(*options.frames) + " frames of --frames");
    }

    if (options.storePath.empty()) options.storePath = DefaultStorePath(env);
    ParseResult result;
    result.options = std::move(options);
    return result;
}

}  // namespace app
