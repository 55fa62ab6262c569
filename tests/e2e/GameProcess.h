#pragma once
// Runs the built game executable in a folder and collects its exit code and output.
#include <sys/wait.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "store/TempDir.h"

namespace e2e {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs the game in `dir` with the arguments, standard output and error going to files there.
// Callers always give --store, so no test touches the user's progress. `env` goes before the
// command ("env -u DISPLAY", "DISPLAY=:9"). Windowed runs get SDL's silent sound device unless
// `env` names another, so a machine without sound adds no line to what a test reads on stderr.
inline RunResult RunGameIn(const testutil::TempDir& dir, const std::vector<std::string>& args,
                           const std::string& env, const std::string& outName = "out.txt",
                           const std::string& errName = "err.txt") {
    std::string command = "cd " + ShellQuote(dir.Path().string()) + " && SDL_AUDIODRIVER=dummy " + env + " " + ShellQuote(HS_GAME_EXE);
    for (const std::string& arg : args) command += " " + ShellQuote(arg);
    command += " >" + ShellQuote(outName) + " 2>" + ShellQuote(errName) + " </dev/null";
    int status = std::system(command.c_str());
    RunResult run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = testutil::ReadBytes(dir / outName);
    run.err = testutil::ReadBytes(dir / errName);
    return run;
}

inline RunResult RunGame(const testutil::TempDir& dir, const std::vector<std::string>& args,
                         const std::string& outName = "out.txt", const std::string& errName = "err.txt") {
    return RunGameIn(dir, args, "", outName, errName);
}

// The file's JSON, or a discarded value when it is missing or broken.
inline nlohmann::json ReadJson(const std::string& path) {
    return nlohmann::json::parse(testutil::ReadBytes(path), nullptr, /*allow_exceptions=*/false);
}

}  // namespace e2e
