#pragma once
// The sound effects and music of data/sounds/, embedded into the executable at build time (see
// scripts/make-sounds.py), so the game plays them from any folder.
#include <span>
#include <string_view>

namespace app {

struct EmbeddedSound {
    std::string_view name;               // the file's name without ".wav"
    std::span<const unsigned char> wav;  // the whole file
};

std::span<const EmbeddedSound> EmbeddedSounds();

}  // namespace app
