#pragma once

// Process-wide progress values for game code. Backed by an installed Store, or
// by an in-memory map when none is installed (the default, which tests use). The app can hold
// sets back from the store while a run may still be refused (Hold, ReleaseHeld).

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
    // Returns false when the installed store could not make the value durable.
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
    // stderr). Does nothing when nothing is held.
    static bool ReleaseHeld(bool keep);
};

}  // namespace platform
