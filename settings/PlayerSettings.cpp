/*
 * Keeps the volumes and the vibration switch in Prefs and passes them to the scene's services. A
 * setter writes the store, then updates the service if the scene has one, and returns the store's
 * result alone. Apply goes the other way, reading through the getters to fill the services.
 */
#include "settings/PlayerSettings.h"

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/audio/Vibration.h"
#include "platform/core/Scene.h"
#include "platform/store/Prefs.h"

namespace game {

namespace {
// Clamps on reading as well as on writing, so a stored 150 gives 100 and a stored -5 gives 0.
int StoredVolume(std::string_view key) {
    return std::clamp(platform::Prefs::GetInt(key, PlayerSettings::kDefaultVolume), 0,
                      PlayerSettings::kMaxVolume);
}
}  // namespace

int PlayerSettings::SfxVolume() { return StoredVolume(kSfxVolumeKey); }
int PlayerSettings::MusicVolume() { return StoredVolume(kMusicVolumeKey); }
bool PlayerSettings::Vibration() { return platform::Prefs::GetInt(kVibrationKey, 1) != 0; }

bool PlayerSettings::SetSfxVolume(platform::Scene& scene, int volume) {
    // Clamped before both uses, so that the store and the audio get the same number: 130 is kept
    // and applied as 100.
    volume = std::clamp(volume, 0, kMaxVolume);
    const bool kept = platform::Prefs::SetInt(kSfxVolumeKey, volume);
    if (auto* audio = scene.FindService<platform::Audio>()) audio->SetSfxVolume(volume);
    return kept;
}

bool PlayerSettings::SetMusicVolume(platform::Scene& scene, int volume) {
    volume = std::clamp(volume, 0, kMaxVolume);
    const bool kept = platform::Prefs::SetInt(kMusicVolumeKey, volume);
    if (auto* audio = scene.FindService<platform::Audio>()) audio->SetMusicVolume(volume);
    return kept;
}

bool PlayerSettings::SetVibration(platform::Scene& scene, bool on) {
    const bool kept = platform::Prefs::SetInt(kVibrationKey, on ? 1 : 0);
    if (auto* vibration = scene.FindService<platform::Vibration>()) vibration->SetEnabled(on);
    return kept;
}

void PlayerSettings::Apply(platform::Scene& scene) {
    if (auto* audio = scene.FindService<platform::Audio>()) {
        audio->SetSfxVolume(SfxVolume());
        audio->SetMusicVolume(MusicVolume());
    }
    if (auto* vibration = scene.FindService<platform::Vibration>()) vibration->SetEnabled(Vibration());
}

}  // namespace game
