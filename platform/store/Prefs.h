#pragma once

// Process-wide progress values for game code. Backed by an installed Store, or
// by an in-memory map when none is installed (the default, which tests use). The app can hold
// sets back from the store while a run may still be refused (Hold, ReleaseHeld).
//
// A set the store refuses (a full disk, a store locked by someone else) is not lost: it is kept
// in memory, where reads see it, and written together with the next set, or by FlushPending
// at the end of the run. While one is kept, SaveFailing() is true so the game can tell the
// player.

#include <initializer_list>
#include <string_view>
#include <utility>

namespace platform {

class Store;

class Prefs {
public:
    // Routes all calls to store; null switches back to a fresh in-memory map.
    // The store must outlive its installation.
    static void Install(Store* store);

    static bool HasKey(std::string_view key);
    static int GetInt(std::string_view key, int fallback = 0);
    // Returns false when the installed store could not make the value durable (it is then
    // kept and tried again with the next set).
    static bool SetInt(std::string_view key, int value);
    // Sets every pair at once: the installed store keeps all of them or, on failure, none.
    static bool SetInts(std::initializer_list<std::pair<std::string_view, int>> values);

    // Drops every value in the in-memory map; no effect on an installed store.
    static void ClearMemory();

    // While a run may still be refused (its level has started but not yet proved playable),
    // sets are held in memory, where reads see them, and the installed store is not touched.
    static void Hold();
    static bool Holding();
    // Ends the hold: `keep` writes the held values to the installed store in one transaction,
    // otherwise they are dropped. Returns false when they could not be written (reported on
    // stderr; they are then kept for the next set). Does nothing when nothing is held.
    static bool ReleaseHeld(bool keep);

    // True while a set that the store refused has not been written yet.
    static bool SaveFailing();
    // Tries once more to write what the store refused. Returns true when nothing is left
    // unwritten.
    static bool FlushPending();

    // The stored progress could not be used as it was (a damaged store set aside, a value out
    // of range) and the game started from less: the player is to be told once. Cleared by
    // Install.
    static void SetProgressWasReset(bool reset);
    static bool ProgressWasReset();
};

}  // namespace platform
