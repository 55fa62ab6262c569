#pragma once
// The player's own settings, kept in the progress store beside the progress: the effects and
// music volumes (0-100) and whether the phone vibrates. Each is applied to the scene's audio and
// vibration at once when set, and read back by the next run.
#include <string_view>

namespace platform {
class Scene;
}

namespace game {

class PlayerSettings {
public:
    PlayerSettings() = delete;

    static constexpr std::string_view kSfxVolumeKey = "SfxVolume";
    static constexpr std::string_view kMusicVolumeKey = "MusicVolume";
    static constexpr std::string_view kVibrationKey = "Vibration";
    static constexpr int kDefaultVolume = 80;
    static constexpr int kMaxVolume = 100;

    // Stored values, or the defaults (80, 80, on) when none is stored; a stored value out of
    // range reads as the nearest one in range.
    static int SfxVolume();
    static int MusicVolume();
    static bool Vibration();

    // Store the value (clamped) and apply it to the scene at once. False when the store could
    // not keep it (it still applies for this run).
    static bool SetSfxVolume(platform::Scene& scene, int volume);
    static bool SetMusicVolume(platform::Scene& scene, int volume);
    static bool SetVibration(platform::Scene& scene, bool on);

    // Hands the stored values to the scene's audio and vibration (those it has).
    static void Apply(platform::Scene& scene);
};

}  // namespace game
