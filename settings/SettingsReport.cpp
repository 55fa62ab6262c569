/*
 * Adds named sections to the level report, each a callback that writes the state it finds when
 * called and returns true. The level numbers come from the process-wide SavePrefs, the pause from
 * the scene given to the callback.
 */
#include "settings/SettingsReport.h"

#include <string>

#include "platform/core/Scene.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/store/Prefs.h"
#include "settings/DisplaySettings.h"
#include "settings/PlayerSettings.h"
#include "settings/SavePrefs.h"

namespace game {

namespace {

using platform::ReportNode;
using platform::Scene;

// A key that was never stored gives null, which keeps it apart from a stored 0.
void StoredInt(ReportNode out, const std::string& key) {
    if (platform::Prefs::HasKey(key)) {
        out = platform::Prefs::GetInt(key, 0);
    } else {
        out = nullptr;
    }
}

}  // namespace

void AddSettingsReport(platform::ComponentRegistry& registry) {
    // The level played in this attempt; a victory has already advanced SeedNumber to the next.
    registry.AddReportSection("level", [](const Scene&, ReportNode out) {
        // LevelPlayed is 0 until SetLevelSeed has run; before that the plain SeedNumber is
        // reported.
        out = SavePrefs::LevelPlayed() > 0 ? SavePrefs::LevelPlayed() : SavePrefs::SeedNumber;
        return true;
    });
    registry.AddReportSection("nextLevel", [](const Scene&, ReportNode out) {
        out = SavePrefs::NextAttemptLevel();
        return true;
    });
    registry.AddReportSection("testLaunch", [](const Scene&, ReportNode out) {
        out = SavePrefs::IsTestLaunch();
        return true;
    });
    registry.AddReportSection("store", [](const Scene&, ReportNode out) {
        // These are the raw numbers: a stored level of 0 shows as 0 here, while LevelReached would
        // give 1.
        StoredInt(out["CurrentLevel"], SavePrefs::LevelPrefsName());
        StoredInt(out["PlayerCoins"], SavePrefs::CoinsPrefsName());
        return true;
    });
    registry.AddReportSection("paused", [](const Scene& scene, ReportNode out) {
        out = scene.IsPaused();
        return true;
    });
    registry.AddReportSection("settings", [](const Scene&, ReportNode out) {
        // Read through the getters, so defaults and clamping apply and a value appears even when
        // nothing is stored.
        out["sfxVolume"] = PlayerSettings::SfxVolume();
        out["musicVolume"] = PlayerSettings::MusicVolume();
        out["vibration"] = PlayerSettings::Vibration() ? 1 : 0;
        out["shadows"] = DisplaySettings::Shadows() ? 1 : 0;
        return true;
    });
}

}  // namespace game
