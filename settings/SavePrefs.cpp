#include "settings/SavePrefs.h"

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
    } else if (SeedNumber == 0) {
        // Normal launch: play the stored level; a stored 0 or less is ignored, not corrected.
        int stored = platform::Prefs::HasKey(_levelPrefsName)
                         ? platform::Prefs::GetInt(_levelPrefsName, 0)
                         : 0;
        SeedNumber = stored >= 1 ? stored : 1;
        _isTestLaunch = false;
    } else {
        _isTestLaunch = true;
    }
    platform::Random::Seed(SeedNumber);
    _levelPlayed = SeedNumber;
}

int SavePrefs::NextLevel() {
    if (_isTestLaunch) return _levelPlayed;
    if (_isResetLaunch) return 1;
    return SeedNumber >= 1 ? SeedNumber : 1;
}

void SavePrefs::SaveCurrentLevel() {
    if (SeedNumber > 0 && !_isTestLaunch) platform::Prefs::SetInt(_levelPrefsName, SeedNumber);
}

void SavePrefs::SaveCoins(int coins) {
    if (!_isTestLaunch) platform::Prefs::SetInt(_coinsPrefsName, coins);
}

int SavePrefs::LoadCoins() {
    return platform::Prefs::HasKey(_coinsPrefsName) ? platform::Prefs::GetInt(_coinsPrefsName, 0)
                                                    : 0;
}

}  // namespace game
