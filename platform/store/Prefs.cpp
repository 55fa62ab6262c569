#include "platform/store/Prefs.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/store/Store.h"

namespace platform {

namespace {

struct PrefsState {
    Store* store = nullptr;
    std::map<std::string, int, std::less<>> memory;
    bool holding = false;
    std::map<std::string, int, std::less<>> held;  // sets made during Hold, for the store
};

void ReportFailedSave(const Store& store, const std::string& names) {
    // Game code does not handle store failures, so the engine reports them here.
    std::fprintf(stderr, "progress store %s: could not save %s: %s\n", store.Path().c_str(),
                 names.c_str(), store.LastError().c_str());
}

PrefsState& State() {
    static PrefsState state;
    return state;
}

}  // namespace

void Prefs::Install(Store* store) {
    State().store = store;
    State().memory.clear();
    State().holding = false;
    State().held.clear();
}

bool Prefs::HasKey(std::string_view key) {
    auto& state = State();
    if (state.held.find(key) != state.held.end()) return true;
    if (state.store) return state.store->HasKey(key);
    return state.memory.find(key) != state.memory.end();
}

int Prefs::GetInt(std::string_view key, int fallback) {
    auto& state = State();
    if (auto held = state.held.find(key); held != state.held.end()) return held->second;
    if (state.store) return state.store->GetInt(key, fallback);
    auto it = state.memory.find(key);
    return it == state.memory.end() ? fallback : it->second;
}

bool Prefs::SetInt(std::string_view key, int value) {
    auto& state = State();
    if (!state.store) {
        state.memory.insert_or_assign(std::string(key), value);
        return true;
    }
    if (state.holding) {
        state.held.insert_or_assign(std::string(key), value);
        return true;
    }
    if (state.store->SetInt(key, value)) return true;
    ReportFailedSave(*state.store, std::string(key));
    return false;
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
    std::vector<Store::KeyValue> pairs;
    pairs.reserve(values.size());
    for (auto& [key, value] : values) pairs.push_back({key, value});
    if (state.store->SetInts(pairs)) return true;
    std::string names;
    for (auto& pair : pairs) names += (names.empty() ? "" : ", ") + std::string(pair.key);
    ReportFailedSave(*state.store, names);
    return false;
}

void Prefs::Hold() {
    // Without a store the memory map is the only copy; there is nothing to protect.
    if (State().store) State().holding = true;
}

bool Prefs::Holding() { return State().holding; }

bool Prefs::ReleaseHeld(bool keep) {
    auto& state = State();
    state.holding = false;
    std::map<std::string, int, std::less<>> held;
    held.swap(state.held);
    if (!keep || held.empty() || !state.store) return true;
    std::vector<Store::KeyValue> pairs;
    std::string names;
    for (auto& [key, value] : held) {
        pairs.push_back({key, value});
        names += (names.empty() ? "" : ", ") + key;
    }
    if (state.store->SetInts(pairs)) return true;
    ReportFailedSave(*state.store, names);
    return false;
}

void Prefs::ClearMemory() { State().memory.clear(); }

}  // namespace platform
