#pragma once
// Pointer scripts: recorded or written-out pointer input for reproducible runs (documented for
// users in docs/pointer-script.md). A script is a JSON list of entries in order of time:
//   [{"t": 0.5, "type": "down", "x": 270, "y": 480},
//    {"t": 0.6, "type": "move", "x": 270, "y": 700},
//    {"t": 2.0, "type": "up"}]
// t is seconds of game time from the start (never decreasing); positions are screen pixels,
// origin at the bottom left, inside the screen. "up" may carry a last position. Other keys are
// refused.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Pointer;

struct PointerScriptEntry {
    double t = 0.0;
    enum Type { Down, Move, Up } type = Down;
    Vec2 position{0.0f, 0.0f};
    bool hasPosition = false;  // always true for Down and Move
};

// Parses a script; on a fault returns nothing and `error` names the entry index and the fault,
// or the line and column of a JSON syntax fault.
std::optional<std::vector<PointerScriptEntry>> ParsePointerScript(const std::string& text,
                                                                  std::string& error,
                                                                  int screenWidth = 540,
                                                                  int screenHeight = 960);
// Reads and parses a script file; the error names the file.
std::optional<std::vector<PointerScriptEntry>> LoadPointerScript(const std::string& path,
                                                                 std::string& error,
                                                                 int screenWidth = 540,
                                                                 int screenHeight = 960);

// Plays a script into a Pointer: each call feeds the entries whose t <= time not fed yet.
class PointerScriptPlayer {
public:
    explicit PointerScriptPlayer(std::vector<PointerScriptEntry> entries)
        : _entries(std::move(entries)) {}

    void FeedUntil(double time, Pointer& pointer);
    bool Finished() const { return _next >= _entries.size(); }
    std::size_t FedCount() const { return _next; }

private:
    std::vector<PointerScriptEntry> _entries;
    std::size_t _next = 0;
};

}  // namespace platform
