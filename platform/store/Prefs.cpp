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
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

}  // namespace

void Prefs::Install(Store* store) {
    State().store = store;
    State().memory.clear();
}

bool Prefs::HasKey(std::string_view key) {
    auto& state = State();
    if (state.store) return state.store->HasKey(key);
    return state.memory.find(key) != state.memory.end();
}

int Prefs::GetInt(std::string_view key, int fallback) {
    auto& state = State();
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
    if (state.store->SetInt(key, value)) return true;
    // Game code does not handle store failures, so the engine reports them here.
    std::fprintf(stderr, "progress store %s: could not save %.*s: %s\n",
                 state.store->Path().c_str(), static_cast<int>(key.size()), key.data(),
                 state.store->LastError().c_str());
    return false;
}

bool Prefs::SetInts(std::initializer_list<std::pair<std::string_view, int>> values) {
    auto& state = State();
    if (!state.store) {
        for (auto& [key, value] : values) state.memory.insert_or_assign(std::string(key), value);
        return true;
    }
    std::vector<Store::KeyValue> pairs;
    pairs.reserve(values.size());
    for (auto& [key, value] : values) pairs.push_back({key, value});
    if (state.store->SetInts(pairs)) return true;
    std::string names;
    for (auto& pair : pairs) names += (names.empty() ? "" : ", ") + std::string(pair.key);
    std::fprintf(stderr, "progress store %s: could not save %s: %s\n", state.store->Path().c_str(),
                 names.c_str(), state.store->LastError().c_str());
    return false;
}

void Prefs::ClearMemory() { State().memory.clear(); }

}  // namespace platform
