#include "platform/data/JsonLimits.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

std::optional<std::size_t> FindTooDeepNesting(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > maxDepth) return i;
                break;
            case ']':
            case '}':
                // Unbalanced closers are the parser's fault to report; never count below 0.
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return std::nullopt;
}

namespace {

using json = nlohmann::json;

// Builds the document from the reader's events, as the library's own builder does, but
// stops the reader at the first array or object beyond the depth limit, and keeps where and
// why the reader failed instead of throwing it.
class LimitedBuilder final : public json::json_sax_t {
public:
    LimitedBuilder(json& root, int maxDepth) : _root(root), _maxDepth(maxDepth) {}

    std::optional<JsonReadFault> fault;

    bool null() override { return Put(nullptr); }
    bool boolean(bool v) override { return Put(v); }
    bool number_integer(json::number_integer_t v) override { return Put(v); }
    bool number_unsigned(json::number_unsigned_t v) override { return Put(v); }
    bool number_float(json::number_float_t v, const json::string_t&) override { return Put(v); }
    bool string(json::string_t& v) override { return Put(std::move(v)); }
    bool binary(json::binary_t& v) override { return Put(json::binary(std::move(v))); }
    bool start_object(std::size_t) override { return Open(json::value_t::object); }
    bool key(json::string_t& name) override {
        _slot = &(*_open.back())[std::move(name)];  // the reader clears its token after this
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(json::value_t::array); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string& lastToken,
                     const json::exception& e) override {
        JsonReadFault f;
        // The reader's position is the byte after the offending one (1-based); a number
        // beyond double range is reported after its last digit, so point at its first.
        constexpr int kNumberOverflow = 406;
        f.offset = e.id == kNumberOverflow && lastToken.size() <= position
                       ? position - lastToken.size()
                       : (position > 0 ? position - 1 : 0);
        // "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..."
        // or "[json.exception.out_of_range.406] number overflow parsing '1e400'": the
        // position is recomputed by the caller, so only the description is kept.
        std::string_view what = e.what();
        if (const std::size_t bracket = what.find("] "); bracket != std::string_view::npos)
            what.remove_prefix(bracket + 2);
        if (what.rfind("parse error", 0) == 0)
            if (const std::size_t colon = what.find(": "); colon != std::string_view::npos)
                what.remove_prefix(colon + 2);
        f.detail = std::string(what);
        fault = std::move(f);
        return false;
    }

private:
    // Places a value in the open array or object (or as the root) and returns it.
    template <class V>
    json* Place(V&& value) {
        if (_open.empty()) {
            _root = json(std::forward<V>(value));
            return &_root;
        }
        json& parent = *_open.back();
        if (parent.is_array()) {
            parent.emplace_back(std::forward<V>(value));
            return &parent.back();
        }
        *_slot = json(std::forward<V>(value));
        return _slot;
    }
    template <class V>
    bool Put(V&& value) {
        Place(std::forward<V>(value));
        return true;
    }
    bool Open(json::value_t kind) {
        if (static_cast<int>(_open.size()) >= _maxDepth) {
            fault = JsonReadFault{0, true, ""};
            return false;
        }
        _open.push_back(Place(kind));
        return true;
    }
    bool Close() {
        _open.pop_back();
        return true;
    }

    json& _root;
    int _maxDepth;
    std::vector<json*> _open;  // the arrays and objects being filled, outermost first
    json* _slot = nullptr;     // the member the last key named
};

}  // namespace

std::optional<JsonReadFault> ParseJson(std::string_view text, json& document, int maxDepth) {
    document = json();
    LimitedBuilder builder(document, maxDepth);
    const bool read = json::sax_parse(text.begin(), text.end(), &builder);
    if (read && !builder.fault) return std::nullopt;
    JsonReadFault fault = builder.fault.value_or(JsonReadFault{0, false, ""});
    // The reader does not say where it stopped for the depth; the scan does, and runs only
    // on a refused text.
    if (fault.tooDeep) fault.offset = FindTooDeepNesting(text, maxDepth).value_or(0);
    return fault;
}

std::string LineAndColumn(std::string_view text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    const std::size_t end = std::min(offset, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

ReadStatus ReadTextFile(const std::string& path, std::size_t maxBytes, std::string& text) {
    text.clear();
    // A folder opens as a stream that reads nothing, which would pass for an empty file.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return ReadStatus::kFolder;
    std::ifstream in(path, std::ios::binary);
    if (!in) return ReadStatus::kUnreadable;
    // Read in chunks rather than asking for the size: devices and pipes report none.
    constexpr std::size_t kChunk = 64 * 1024;
    std::size_t length = 0;
    while (in && length <= maxBytes) {
        const std::size_t want = std::min(kChunk, maxBytes + 1 - length);
        text.resize(length + want);
        in.read(text.data() + length, static_cast<std::streamsize>(want));
        length += static_cast<std::size_t>(in.gcount());
    }
    text.resize(length);
    if (in.bad()) {
        text.clear();
        return ReadStatus::kUnreadable;
    }
    if (length > maxBytes) {
        text.clear();
        text.shrink_to_fit();
        return ReadStatus::kTooLarge;
    }
    return ReadStatus::kRead;
}

}  // namespace platform
