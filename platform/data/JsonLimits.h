#pragma once
// Limits on the JSON text that scene data arrives in: the size is checked before the text is
// read, the nesting while it is read, so a hostile file can exhaust neither memory nor the
// stack of the recursive walks (copy, print, the loader's own) that follow.
// Both limits are stated for level designers in docs/scene-format.md.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace platform {

inline constexpr std::size_t kMaxSceneBytes = std::size_t{16} << 20;  // 16 MiB
// Arrays and objects nested in each other; the document's own top object is level 1.
inline constexpr int kMaxJsonDepth = 100;

// Byte offset of the first '[' or '{' (outside strings) that opens a level beyond `maxDepth`,
// or nullopt when the text stays within it. Needs no valid JSON: it only counts brackets.
// A separate pass over the text; ParseJson checks while it reads, at no extra cost.
std::optional<std::size_t> FindTooDeepNesting(std::string_view text, int maxDepth = kMaxJsonDepth);

// Why a text is not a JSON document the game reads.
struct JsonReadFault {
    std::size_t offset = 0;  // byte where the fault starts
    bool tooDeep = false;    // nesting beyond the limit; otherwise the reader's fault
    std::string detail;      // the reader's description ("syntax error while parsing ...")
};
// Parses `text` into `document`, refusing at once an array or object that opens beyond
// `maxDepth`. Never throws for any text; on a fault `document` holds no meaning.
std::optional<JsonReadFault> ParseJson(std::string_view text, nlohmann::json& document,
                                       int maxDepth = kMaxJsonDepth);

// "line L, column C" (both from 1) of the byte at `offset`.
std::string LineAndColumn(std::string_view text, std::size_t offset);

enum class ReadStatus { kRead, kUnreadable, kFolder, kTooLarge };
// Reads the whole file at `path` into `text`, but never more than `maxBytes` + 1 bytes:
// a longer file (or an endless one such as /dev/zero) is kTooLarge and `text` is cleared.
ReadStatus ReadTextFile(const std::string& path, std::size_t maxBytes, std::string& text);

}  // namespace platform
