#pragma once
// Saves what the current GL context has drawn (its back buffer, before the swap) as a PNG
// file, top row first. Returns false, with the reason in `error` when given, when the file
// cannot be written.
#include <string>

namespace platform {

bool SaveScreenshot(const std::string& pngPath, std::string* error = nullptr);

}  // namespace platform
