#include "platform/data/JsonLimits.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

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
