// The web build's store: the same integer key-value store kept in the browser's IndexedDB.
// The page opens the database and reads every value before the game starts (IndexedDB only
// answers asynchronously); reads are then served from that copy. A set updates the copy and
// hands the write to the browser in one IndexedDB transaction with strict durability before it
// returns; the browser commits it a moment later. A transaction that then fails is told to the
// player by the page, and the next set returns false with the reason. A damaged database was
// already moved aside by the page, and an unavailable one leaves a store that keeps its values
// for this visit only: the game plays either way (the page says which).
#include <emscripten.h>

#include <map>
#include <string>
#include <vector>

#include "platform/store/Store.h"

// Implemented by the page's store code (platform/web/hollow-stacks-library.js).
extern "C" {
int hs_store_state();                             // 0 opened, 1 created, 2 damaged, 3 unavailable
int hs_store_message(char* buffer, int size);     // the page's one line for states 2 and 3
int hs_store_count();
int hs_store_key(int index, char* buffer, int size);
int hs_store_value(int index);
int hs_store_write(const char* keys, const int* values, int count);  // keys NUL-separated
int hs_store_error(char* buffer, int size);       // the last failed write's reason, or 0
}

namespace platform {

namespace {

constexpr int kTextBufferBytes = 512;

std::string ReadText(int (*read)(char*, int)) {
    char buffer[kTextBufferBytes] = {};
    read(buffer, sizeof buffer);
    return buffer;
}

}  // namespace

struct Store::Impl {
    std::map<std::string, int, std::less<>> values;
};

Store::Store(std::unique_ptr<Impl> impl, std::string path)
    : _impl(std::move(impl)), _path(std::move(path)) {}

Store::~Store() = default;

OpenResult Store::Open(const std::string& path) {
    auto impl = std::make_unique<Impl>();
    const int count = hs_store_count();
    for (int i = 0; i < count; ++i) {
        char key[kTextBufferBytes] = {};
        hs_store_key(i, key, sizeof key);
        impl->values[key] = hs_store_value(i);
    }
    OpenResult result;
    const int state = hs_store_state();
    result.status = state == 0   ? OpenResult::Status::Opened
                    : state == 1 ? OpenResult::Status::Created
                                 : OpenResult::Status::RecoveredDamaged;
    if (state >= 2) result.message = ReadText(hs_store_message);
    result.store.reset(new Store(std::move(impl), path));
    return result;
}

std::optional<int> Store::Get(std::string_view key) const {
    auto it = _impl->values.find(key);
    if (it == _impl->values.end()) return std::nullopt;
    return it->second;
}

bool Store::HasKey(std::string_view key) const { return Get(key).has_value(); }

int Store::GetInt(std::string_view key, int fallback) const { return Get(key).value_or(fallback); }

bool Store::SetInt(std::string_view key, int value) {
    const KeyValue one{key, value};
    return SetInts(std::span<const KeyValue>(&one, 1));
}

bool Store::SetInts(std::span<const KeyValue> values) {
    if (values.empty()) return true;
    // A write that failed since the last set is reported here, as the desktop store's would be.
    if (hs_store_error(nullptr, 0)) {
        _lastError = ReadText(hs_store_error);
        return false;
    }
    std::string keys;
    std::vector<int> numbers;
    for (const KeyValue& kv : values) {
        keys.append(kv.key);
        keys.push_back('\0');
        numbers.push_back(kv.value);
    }
    if (!hs_store_write(keys.data(), numbers.data(), static_cast<int>(numbers.size()))) {
        _lastError = ReadText(hs_store_error);
        return false;
    }
    for (const KeyValue& kv : values) _impl->values[std::string(kv.key)] = kv.value;
    return true;
}

}  // namespace platform
