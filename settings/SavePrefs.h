#pragma once
// The player's progress between runs (level reached, coin wallet) and the level seed.
// The level number seeds the game's one random generator, so a level plays the same each time.

#include <string>

namespace game {

class SavePrefs {
public:
    SavePrefs() = delete;

    // Current level number and random seed of the level.
    static inline int SeedNumber = 0;

    // Turns SeedNumber as set by the level's scene data into the level to play:
    // negative resets progress to level 1, zero plays the stored level, positive is a test
    // launch of that level that stores nothing. Seeds the shared random generator.
    static void SetLevelSeed();
    // Stores SeedNumber as the level reached, unless it is 0 or less or this is a test launch.
    static void SaveCurrentLevel();
    // Stores the wallet total, unless this is a test launch.
    static void SaveCoins(int coins);
    // Stores level 1 and an empty wallet in one transaction (the settings screen's reset), unless
    // this is a test launch. The level being played keeps its number until it is loaded again.
    static void ResetProgress();
    // The stored wallet, or 0 when nothing is stored.
    static int LoadCoins();

    static bool IsTestLaunch() { return _isTestLaunch; }
    static const std::string& LevelPrefsName() { return _levelPrefsName; }
    static const std::string& CoinsPrefsName() { return _coinsPrefsName; }

private:
    static inline bool _isTestLaunch = false;
    static inline const std::string _levelPrefsName = "CurrentLevel";
    static inline const std::string _coinsPrefsName = "PlayerCoins";
};

}  // namespace game
