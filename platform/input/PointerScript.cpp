#include "platform/input/PointerScript.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/data/JsonLimits.h"
#include "platform/input/Pointer.h"

namespace platform {
namespace {

// Game time accumulates frame times in floating point; an entry due at exactly t must not wait
// a frame for a rounding error.
constexpr double kTimeToleranceSeconds = 1e-6;

constexpr const char* kEntryKeys[] = {"t", "type", "x", "y"};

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

}  // namespace

std::optional<std::vector<PointerScriptEntry>> ParsePointerScript(const std::string& text,
                                                                  std::string& error,
                                                                  int screenWidth,
                                                                  int screenHeight) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // what() reads "[json.exception.parse_error.101] parse error at line 1, column 5: ...";
        // the position is recomputed from the byte and the description kept.
        std::string what = e.what();
        std::size_t colon = what.find(": ");
        std::string detail = colon == std::string::npos ? what : what.substr(colon + 2);
        // The parser names the 1-based byte it stopped after: the offending one is before it.
        const std::size_t offending = e.byte > 0 ? e.byte - 1 : 0;
        error = "pointer script is not valid JSON at " + LineAndColumn(text, offending) + ": " +
                detail;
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
        auto fail = [&](const std::string& fault) {
            error = "pointer script entry " + std::to_string(i) + ": " + fault;
            return std::nullopt;
        };
        if (!item.is_object()) return fail("is not an object");
        // A misspelt key would otherwise be ignored and the entry played without it.
        for (auto it = item.begin(); it != item.end(); ++it) {
            if (std::find(std::begin(kEntryKeys), std::end(kEntryKeys), it.key()) == std::end(kEntryKeys)) {
                return fail("unknown key \"" + it.key() + "\" (an entry has t, type, x and y)");
            }
        }
        PointerScriptEntry entry;
        std::string fault;
        if (!ReadNumber(item, "t", entry.t, fault)) return fail(fault);
        if (entry.t < 0.0) return fail("\"t\" is negative");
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
        if (needsPosition || item.contains("x") || item.contains("y")) {
            double x = 0.0;
            double y = 0.0;
            if (!ReadNumber(item, "x", x, fault) || !ReadNumber(item, "y", y, fault)) return fail(fault);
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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the pointer script";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto entries = ParsePointerScript(text.str(), error, screenWidth, screenHeight);
    if (!entries) error = path + ": " + error;
    return entries;
}

void PointerScriptPlayer::FeedUntil(double time, Pointer& pointer) {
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
                if (e.hasPosition) pointer.FeedMove(e.position);
                pointer.FeedUp();
                break;
        }
    }
}

}  // namespace platform
