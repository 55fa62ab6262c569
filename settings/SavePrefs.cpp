#include "settings/SavePrefs.h"

#include <limits>

#include "platform/core/Random.h"
#include "platform/store/Prefs.h"

namespace game {

void SavePrefs::SetLevelSeed() {
    _isResetLaunch = SeedNumber < 0;
    if (SeedNumber < 0) {
        // Reset launch: progress goes back to level 1 with an empty wallet, both in one
        // transaction, so a kill never leaves level 1 with the old wallet.
        SeedNumber = 1;
        platform::Prefs::SetInts({{_levelPrefsName, 1}, {_coinsPrefsName, 0}});
        _isTestLaunch = false;
        _replayLevel = 0;
    } else if (SeedNumber == 0) {
        // Normal launch: play the stored level; a stored 0 or less is ignored, not corrected.
        SeedNumber = LevelToPlay(0);
        _isTestLaunch = false;
    } else {
        _isTestLaunch = true;
    }
    platform::Random::Seed(SeedNumber);
    _levelPlayed = SeedNumber;
}

int SavePrefs::NextAttemptLevel() {
    if (_isTestLaunch) return _levelPlayed;
    if (_isResetLaunch) return 1;
    return LevelToPlay(0);
}

int SavePrefs::LevelReached() {
    const int stored = platform::Prefs::HasKey(_levelPrefsName) ? platform::Prefs::GetInt(_levelPrefsName, 0) : 0;
    return stored >= 1 ? stored : 1;
}

int SavePrefs::LevelToPlay(int seedSetting) {
    if (seedSetting < 0) return 1;
    if (seedSetting > 0) return seedSetting;
    const int reached = LevelReached();
    return _replayLevel >= 1 && _replayLevel < reached ? _replayLevel : reached;
}

void SavePrefs::ChooseReplay(int level) {
    _replayLevel = level >= 1 && level < LevelReached() ? level : 0;
}

SavePrefs::Saved SavePrefs::SaveCurrentLevel() { return SaveLevel(SeedNumber); }

SavePrefs::Saved SavePrefs::SaveLevel(int level) {
    if (level <= 0 || _isTestLaunch) return Saved::Skipped;
    // A replayed level, once won, gives way to the level reached; winning it never lowers it.
    const bool replay = _replayLevel != 0;
    _replayLevel = 0;
    if (replay && level <= LevelReached()) return Saved::Skipped;
    return platform::Prefs::SetInt(_levelPrefsName, level) ? Saved::Stored : Saved::Failed;
}

SavePrefs::Saved SavePrefs::SaveCoins(int coins) {
    if (_isTestLaunch) return Saved::Skipped;
    return platform::Prefs::SetInt(_coinsPrefsName, coins) ? Saved::Stored : Saved::Failed;
}

void SavePrefs::ResetProgress() {
    if (!_isTestLaunch) platform::Prefs::SetInts({{_levelPrefsName, 1}, {_coinsPrefsName, 0}});
}

int SavePrefs::LoadCoins() {
    if (!platform::Prefs::HasKey(_coinsPrefsName)) return 0;
    const int stored = platform::Prefs::GetInt(_coinsPrefsName, 0);
    if (stored >= 0) return stored;
    platform::Prefs::SetProgressWasReset(true);
    return 0;
}

int SavePrefs::NextLevel(int level) {
    return level == std::numeric_limits<int>::max() ? level : level + 1;
}

}  // namespace game
