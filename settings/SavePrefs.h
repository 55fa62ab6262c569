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
    // The stored wallet, or 0 when nothing is stored.
    static int LoadCoins();

    static bool IsTestLaunch() { return _isTestLaunch; }
    // The level this attempt plays: SeedNumber as SetLevelSeed left it (a victory advances
    // SeedNumber, not this).
    static int LevelPlayed() { return _levelPlayed; }
    // The level the next attempt plays: this one again in a test launch, 1 in a reset launch,
    // else SeedNumber (advanced by a victory).
    static int NextLevel();
    static const std::string& LevelPrefsName() { return _levelPrefsName; }
    static const std::string& CoinsPrefsName() { return _coinsPrefsName; }

private:
    static inline bool _isTestLaunch = false;
    static inline bool _isResetLaunch = false;
    static inline int _levelPlayed = 0;
    static inline const std::string _levelPrefsName = "CurrentLevel";
    static inline const std::string _coinsPrefsName = "PlayerCoins";
};

}  // namespace game
