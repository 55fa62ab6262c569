#pragma once
// The player's display choices, kept in the progress store beside the progress under keys of
// their own: "Shadows" 1 (the default) draws the sun's shadows, 0 leaves them out for slow
// phones. A settings screen sets them; the renderer reads them as it draws each frame.

namespace game {

class DisplaySettings {
public:
    DisplaySettings() = delete;

    static constexpr const char* kShadowsKey = "Shadows";

    // The stored choice; true when none is stored.
    static bool Shadows();
    // Stores the choice (in every kind of launch: it is the device's, not the level's).
    static void SetShadows(bool on);
};

}  // namespace game
