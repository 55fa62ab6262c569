/*
 * Turns a JSON text of timed pointer actions into checked entries and plays them into a Pointer as
 * game time passes. Loading reads the file within a size limit, hands the text to the parser and
 * puts the path in front of any error; the parser stops at the first fault and then returns no
 * entries at all. The player relies on what the parser has checked: times do not decrease, and a
 * down or move has a position. Its progress is a single index into the entries, which moves
 * forward and is not rewound.
 */
#include "platform/input/PointerScript.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/data/JsonLimits.h"
#include "platform/input/Pointer.h"

namespace platform {
namespace {

// Game time accumulates frame times in floating point; an entry due at exactly t must not wait
// a frame for a rounding error.
constexpr double kTimeToleranceSeconds = 1e-6;

// The complete set of keys an entry may have. A new key has to be added here as well as read in
// ParsePointerScript, or scripts that use it are refused.
constexpr const char* kEntryKeys[] = {"t", "type", "x", "y"};

// The fault text leaves out the entry's index, which the caller puts in front. Integers count as
// numbers, so 270 and 270.0 read alike. `out` is already overwritten when the finite check fails,
// so use it only after a true result.
bool ReadNumber(const nlohmann::json& entry, const char* key, double& out, std::string& fault) {
    auto it = entry.find(key);
    if (it == entry.end()) {
        fault = std::string("has no \"") + key + "\"";
        return false;
    }
    if (!it->is_number()) {
        fault = std::string("\"") + key + "\" is not a number";
        return false;
    }
    out = it->get<double>();
    if (!std::isfinite(out)) {
        fault = std::string("\"") + key + "\" is not a finite number";
        return false;
    }
    return true;
}

// The index of the top-level list entry that holds the byte at `offset`, or nullopt when the
// byte lies outside every entry (or the text is no list). Counts brackets outside strings.
std::optional<std::size_t> EntryAt(const std::string& text, std::size_t offset) {
    // Depth 1 means directly inside the outer list. For [{"t":0},{"t":x}] with the offset at x,
    // the first brace starts entry 0, the comma at depth 1 ends it and the next brace starts entry
    // 1, so the result is 1.
    int depth = 0;
    bool inString = false;
    bool inEntry = false;
    std::size_t entries = 0;
    auto startsEntry = [&](char c) { return depth == 1 && c != ',' && c != ']' && c != ' ' &&
                                            c != '\n' && c != '\r' && c != '\t'; };
    for (std::size_t i = 0; i < text.size() && i <= offset; ++i) {
        const char c = text[i];
        if (inString) {
            // Steps over the escaped character, so an escaped quote does not end the string early
            // and expose its brackets and commas to the count.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        // The commas between the keys of an entry lie deeper than 1 and do not end it. The
        // separating comma itself belongs to no entry, so a fault exactly there gives nullopt.
        if (depth == 1 && c == ',') inEntry = false;
        if (!inEntry && startsEntry(c)) {
            inEntry = true;
            ++entries;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') ++depth;
        else if ((c == ']' || c == '}') && depth > 0) --depth;
        if (depth == 0 && i > 0) inEntry = false;
    }
    if (!inEntry || entries == 0) return std::nullopt;
    return entries - 1;
}

}  // namespace

std::optional<std::vector<PointerScriptEntry>> ParsePointerScript(const std::string& text,
                                                                  std::string& error,
                                                                  int screenWidth,
                                                                  int screenHeight) {
    nlohmann::json doc;
    // The scene reader's parser: it never throws (a number beyond double range included) and
    // bounds the nesting.
    if (const auto fault = ParseJson(text, doc)) {
        const std::string at = LineAndColumn(text, fault->offset);
        if (const auto entry = EntryAt(text, fault->offset)) {
            error = "pointer script entry " + std::to_string(*entry) + ": not valid JSON at " + at + ": ";
        } else {
            error = "pointer script is not valid JSON at " + at + ": ";
        }
        error += fault->tooDeep ? "nested more than " + std::to_string(kMaxJsonDepth) +
                                      " levels deep (arrays and objects)"
                                : fault->detail;
        return std::nullopt;
    }
    if (!doc.is_array()) {
        error = "pointer script is not a list of entries";
        return std::nullopt;
    }
    std::vector<PointerScriptEntry> entries;
    entries.reserve(doc.size());
    double lastT = 0.0;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const nlohmann::json& item = doc[i];
        // Returns nullopt itself, so a check can report and leave in one statement, for example
        // with: pointer script entry 2: "t" is negative.
        auto fail = [&](const std::string& fault) {
            error = "pointer script entry " + std::to_string(i) + ": " + fault;
            return std::nullopt;
        };
        if (!item.is_object()) return fail("is not an object");
        // A misspelt key would otherwise be ignored and the entry played without it.
        for (auto it = item.begin(); it != item.end(); ++it) {
            // it.key() is a std::string, so it is compared with each const char* by content, not
            // by address.
            if (std::find(std::begin(kEntryKeys), std::end(kEntryKeys), it.key()) == std::end(kEntryKeys)) {
                return fail("unknown key \"" + it.key() + "\" (an entry has t, type, x and y)");
            }
        }
        PointerScriptEntry entry;
        std::string fault;
        if (!ReadNumber(item, "t", entry.t, fault)) return fail(fault);
        if (entry.t < 0.0) return fail("\"t\" is negative");
        // Equal times pass, and such entries are played in list order. FeedUntil depends on this
        // order, because it stops at the first entry that is not yet due.
        if (i > 0 && entry.t < lastT) return fail("\"t\" decreases (earlier than the entry before)");
        auto type = item.find("type");
        if (type == item.end()) return fail("has no \"type\"");
        if (!type->is_string()) return fail("\"type\" is not a string");
        const std::string& name = type->get_ref<const std::string&>();
        if (name == "down") {
            entry.type = PointerScriptEntry::Down;
        } else if (name == "move") {
            entry.type = PointerScriptEntry::Move;
        } else if (name == "up") {
            entry.type = PointerScriptEntry::Up;
        } else {
            return fail("unknown type \"" + name + "\" (expected down, move or up)");
        }
        bool needsPosition = entry.type != PointerScriptEntry::Up;
        // An "up" may leave out both coordinates, but giving one makes the other required: with
        // "x" alone it fails for having no "y".
        if (needsPosition || item.contains("x") || item.contains("y")) {
            double x = 0.0;
            double y = 0.0;
            if (!ReadNumber(item, "x", x, fault) || !ReadNumber(item, "y", y, fault)) return fail(fault);
            // The edges count as inside: on a screen 540 wide, x = 540 passes and 540.5 is
            // refused. The test runs on the doubles, before they are narrowed to float.
            if (x < 0.0 || y < 0.0 || x > screenWidth || y > screenHeight) {
                std::ostringstream s;
                s << "position (" << x << ", " << y << ") is outside the " << screenWidth << "x"
                  << screenHeight << " screen";
                return fail(s.str());
            }
            entry.position = Vec2(static_cast<float>(x), static_cast<float>(y));
            entry.hasPosition = true;
        }
        lastT = entry.t;
        entries.push_back(entry);
    }
    return entries;
}

std::optional<std::vector<PointerScriptEntry>> LoadPointerScript(const std::string& path,
                                                                 std::string& error,
                                                                 int screenWidth,
                                                                 int screenHeight) {
    // Read like a scene file: bounded in size, so an endless file cannot take all memory.
    std::string text;
    switch (ReadTextFile(path, kMaxSceneBytes, text)) {
        case ReadStatus::kRead:
            break;
        case ReadStatus::kFolder:
            error = path + ": the pointer script cannot be read (it is a folder)";
            return std::nullopt;
        case ReadStatus::kTooLarge:
            // Shifting right by 20 divides by 1048576 and drops any remainder, so the exact byte
            // count is given beside it.
            error = path + ": a pointer script of at most " + std::to_string(kMaxSceneBytes >> 20) +
                    " MiB (" + std::to_string(kMaxSceneBytes) + " bytes)";
            return std::nullopt;
        case ReadStatus::kUnreadable:
            error = path + ": cannot read the pointer script";
            return std::nullopt;
    }
    auto entries = ParsePointerScript(text, error, screenWidth, screenHeight);
    if (!entries) error = path + ": " + error;
    return entries;
}

void PointerScriptPlayer::FeedUntil(double time, Pointer& pointer) {
    // One call may feed several entries when time has jumped, and none when it stands still or
    // goes back. At time 0.4999995 an entry with t = 0.5 is fed, since adding the tolerance gives
    // 0.5000005.
    while (_next < _entries.size() && _entries[_next].t <= time + kTimeToleranceSeconds) {
        const PointerScriptEntry& e = _entries[_next++];
        switch (e.type) {
            case PointerScriptEntry::Down:
                pointer.FeedDown(e.position);
                break;
            case PointerScriptEntry::Move:
                pointer.FeedMove(e.position);
                break;
            case PointerScriptEntry::Up:
                // The last position goes in before the release; after FeedUp it would arrive as a
                // move of a pointer already let go.
                if (e.hasPosition) pointer.FeedMove(e.position);
                pointer.FeedUp();
                break;
        }
    }
}

}  // namespace platform
