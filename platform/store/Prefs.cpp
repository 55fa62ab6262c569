/*
 * Keeps integer values by key for the whole process, in a plain map when no store is installed and
 * in the store otherwise. With a store, a set either waits in the held layer or goes through
 * WriteWithPending, which merges it with earlier refused sets and writes them together. Reads
 * search the same layers, newest first, so they also see values the store does not have yet. All
 * calls share one PrefsState without a lock, so callers must not overlap them from several
 * threads.
 */
#include "platform/store/Prefs.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/store/Store.h"

namespace platform {

namespace {

using ValueMap = std::map<std::string, int, std::less<>>;

struct PrefsState {
    Store* store = nullptr;
    ValueMap memory;
    bool holding = false;
    ValueMap held;     // sets made during Hold, for the store
    ValueMap pending;  // sets the store refused, written with the next set
    bool progressReset = false;
};

void ReportFailedSave(const Store& store, const ValueMap& values) {
    // Game code does not handle store failures, so the engine reports them here.
    std::string names;
    for (const auto& [key, value] : values) names += (names.empty() ? "" : ", ") + key;
    std::fprintf(stderr, "progress store %s: could not save %s: %s\n", store.Path().c_str(),
                 names.c_str(), store.LastError().c_str());
}

PrefsState& State() {
    static PrefsState state;
    return state;
}

// Writes the refused sets and `values` in one transaction. On failure all of them stay pending.
bool WriteWithPending(PrefsState& state, const ValueMap& values) {
    // A newer value replaces a refused one for the same key: pending {a=5} with values {a=7, b=2}
    // becomes {a=7, b=2}, so a retry cannot bring back the 5.
    for (const auto& [key, value] : values) state.pending.insert_or_assign(key, value);
    if (state.pending.empty()) return true;
    std::vector<Store::KeyValue> pairs;
    pairs.reserve(state.pending.size());
    for (const auto& [key, value] : state.pending) pairs.push_back({key, value});
    if (state.store->SetInts(pairs)) {
        state.pending.clear();
        return true;
    }
    ReportFailedSave(*state.store, state.pending);
    return false;
}

}  // namespace

void Prefs::Install(Store* store) {
    // Resets every layer, so held or refused sets not yet written are dropped; ReleaseHeld and
    // FlushPending must come first to keep them.
    State() = PrefsState{};
    State().store = store;
}

bool Prefs::HasKey(std::string_view key) {
    auto& state = State();
    if (state.held.find(key) != state.held.end()) return true;
    if (state.pending.find(key) != state.pending.end()) return true;
    if (state.store) return state.store->HasKey(key);
    return state.memory.find(key) != state.memory.end();
}

int Prefs::GetInt(std::string_view key, int fallback) {
    auto& state = State();
    // Held goes before pending because sets made during a hold bypass pending, so for a key in
    // both the held value is newer.
    if (auto held = state.held.find(key); held != state.held.end()) return held->second;
    if (auto pending = state.pending.find(key); pending != state.pending.end()) return pending->second;
    if (state.store) return state.store->GetInt(key, fallback);
    auto it = state.memory.find(key);
    return it == state.memory.end() ? fallback : it->second;
}

bool Prefs::SetInt(std::string_view key, int value) {
    return SetInts({{key, value}});
}

bool Prefs::SetInts(std::initializer_list<std::pair<std::string_view, int>> values) {
    auto& state = State();
    if (!state.store) {
        for (auto& [key, value] : values) state.memory.insert_or_assign(std::string(key), value);
        return true;
    }
    if (state.holding) {
        for (auto& [key, value] : values) state.held.insert_or_assign(std::string(key), value);
        return true;
    }
    // The last of duplicate keys wins: {a, 1}, {a, 2} writes only a=2.
    ValueMap sets;
    for (auto& [key, value] : values) sets.insert_or_assign(std::string(key), value);
    return WriteWithPending(state, sets);
}

void Prefs::Hold() {
    // Without a store the memory map is the only copy; there is nothing to protect.
    if (State().store) State().holding = true;
}

bool Prefs::Holding() { return State().holding; }

bool Prefs::ReleaseHeld(bool keep) {
    auto& state = State();
    state.holding = false;
    ValueMap held = std::move(state.held);
    // A moved-from map has unspecified contents; uncleared, reads could still find dropped values.
    state.held.clear();
    if (!keep || held.empty() || !state.store) return true;
    return WriteWithPending(state, held);
}

bool Prefs::SaveFailing() { return !State().pending.empty(); }

bool Prefs::FlushPending() {
    auto& state = State();
    if (!state.store || state.pending.empty()) return true;
    // The empty map adds nothing, so only refused sets are retried, even during a hold.
    return WriteWithPending(state, {});
}

void Prefs::SetProgressWasReset(bool reset) { State().progressReset = reset; }
bool Prefs::ProgressWasReset() { return State().progressReset; }

void Prefs::ClearMemory() { State().memory.clear(); }

}  // namespace platform
