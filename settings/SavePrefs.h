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
    // Stores SeedNumber as the level reached, unless it is 0 or less, this is a test launch, or
    // it is below the level already reached (a won replay); a won replay ends the replay.
    static void SaveCurrentLevel();
    // Stores the wallet total, unless this is a test launch.
    static void SaveCoins(int coins);
    // The stored wallet, or 0 when nothing is stored.
    static int LoadCoins();

    // The level SetLevelSeed would pick for a seed setting, reading the store and writing
    // nothing: the level bands are chosen by it before the seed is set.
    static int LevelToPlay(int seedSetting);
    // The level reached as stored (1 when nothing usable is stored).
    static int LevelReached();

    // Replays an earlier level on the next normal launch of a level scene: `level` in
    // 1 ... LevelReached(); anything else (0 included) returns to the level reached. The
    // choice lasts until the replayed level is won; the stored level never goes down.
    static void ChooseReplay(int level);
    static int ReplayLevel() { return _replayLevel; }

    static bool IsTestLaunch() { return _isTestLaunch; }
    static const std::string& LevelPrefsName() { return _levelPrefsName; }
    static const std::string& CoinsPrefsName() { return _coinsPrefsName; }

private:
    static inline bool _isTestLaunch = false;
    static inline int _replayLevel = 0;  // 0: no replay chosen
    static inline const std::string _levelPrefsName = "CurrentLevel";
    static inline const std::string _coinsPrefsName = "PlayerCoins";
};

}  // namespace game
