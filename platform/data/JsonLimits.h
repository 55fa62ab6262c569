#pragma once
// Limits on the JSON text that scene data arrives in, checked before the text is parsed or
// walked, so a hostile file can neither exhaust the stack (deep nesting) nor memory (size).
// Both limits are stated for level designers in docs/scene-format.md.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::size_t kMaxSceneBytes = std::size_t{16} << 20;  // 16 MiB
// Arrays and objects nested in each other; the document's own top object is level 1.
inline constexpr int kMaxJsonDepth = 100;

// Byte offset of the first '[' or '{' (outside strings) that opens a level beyond `maxDepth`,
// or nullopt when the text stays within it. Needs no valid JSON: it only counts brackets.
std::optional<std::size_t> FindTooDeepNesting(std::string_view text, int maxDepth = kMaxJsonDepth);

// "line L, column C" (both from 1) of the byte at `offset`.
std::string LineAndColumn(std::string_view text, std::size_t offset);

enum class ReadStatus { kRead, kUnreadable, kFolder, kTooLarge };
// Reads the whole file at `path` into `text`, but never more than `maxBytes` + 1 bytes:
// a longer file (or an endless one such as /dev/zero) is kTooLarge and `text` is cleared.
ReadStatus ReadTextFile(const std::string& path, std::size_t maxBytes, std::string& text);

}  // namespace platform
