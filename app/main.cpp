// The game executable: parses the options, starts the game and runs it.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseOptions(args, [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value) return std::nullopt;
        return std::string(value);
    });
    if (!parsed.options) {
        std::fprintf(stderr, "hollow-stacks: %s\n", parsed.error.c_str());
        return app::kExitBadArguments;
    }
    // Help is tested before version, so a command line asking for both prints the help alone, and
    // no Game is made.
    if (parsed.options->help) {
        std::fputs(app::HelpText().c_str(), stdout);
        return app::kExitDone;
    }
    if (parsed.options->version) {
        std::fputs(app::VersionText().c_str(), stdout);
        return app::kExitDone;
    }

    // The options move into the game here, so later code reads them through GetOptions() and no
    // longer from parsed.
    app::Game game(std::move(*parsed.options));
    if (int code = game.Start(); code != app::kExitDone) return code;
    int code = game.GetOptions().headless ? game.RunHeadless() : game.RunWindowed();
    // Finish runs even after a failed run, but its code is returned only if the run gave
    // kExitDone.
    int finished = game.Finish();
    return code != app::kExitDone ? code : finished;
}
