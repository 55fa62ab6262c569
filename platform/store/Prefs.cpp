#include "platform/store/Prefs.h"

#include <cstdio>
#include <map>
#include <string>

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

void Prefs::ClearMemory() { State().memory.clear(); }

}  // namespace platform
