#pragma once
// The player's progress between runs (level reached, coin wallet) and the level seed.
// The level number seeds the game's one random generator, so a level plays the same each time.
//
// Process-wide on purpose, the one such state of the game besides the loaders' "loaded once"
// marks (OptionsLoader::HasLoaded): the level being played, a chosen replay and the kind of
// launch belong to the run, not to a scene. A victory advances SeedNumber just before the
// reload, and the next scene's maze loader reads it back through SetLevelSeed; the tuning
// records and the pause state are the scene's own.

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
    // What a save did: stored it, stored nothing by the rules (a test launch, a level of 0 or
    // less, a won replay below the level reached), or the store refused it (kept and tried
    // again with the next save).
    enum class Saved { Stored, Skipped, Failed };

    // Stores SeedNumber as the level reached, unless it is 0 or less or this is a test launch.
    static Saved SaveCurrentLevel();
    // Stores `level` as the level reached, by the same rules, and ends a chosen replay: a won
    // replay whose next level is not above the level reached stores nothing.
    static Saved SaveLevel(int level);
    // Stores the wallet total, unless this is a test launch.
    static Saved SaveCoins(int coins);
    // Stores level 1 and an empty wallet in one transaction (the settings screen's reset), unless
    // this is a test launch. The level being played keeps its number until it is loaded again.
    static void ResetProgress();
    // The stored wallet, or 0 when nothing is stored. A negative stored wallet is no wallet a
    // game wrote: it reads as 0 and the player is told that the progress was reset.
    static int LoadCoins();
    // The level after `level`, which stays at the largest level number instead of wrapping.
    static int NextLevel(int level);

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
    // The level this attempt plays: SeedNumber as SetLevelSeed left it (a victory advances
    // SeedNumber, not this).
    static int LevelPlayed() { return _levelPlayed; }
    // The level the next attempt plays: this one again in a test launch, 1 in a reset launch,
    // else SeedNumber (advanced by a victory).
    static int NextAttemptLevel();
    static const std::string& LevelPrefsName() { return _levelPrefsName; }
    static const std::string& CoinsPrefsName() { return _coinsPrefsName; }

private:
    static inline bool _isTestLaunch = false;
    static inline bool _isResetLaunch = false;
    static inline int _levelPlayed = 0;
    static inline int _replayLevel = 0;  // 0: no replay chosen
    static inline const std::string _levelPrefsName = "CurrentLevel";
    static inline const std::string _coinsPrefsName = "PlayerCoins";
};

}  // namespace game
