#pragma once

// Persistent integer key-value store kept in one database file. Every set is
// its own committed transaction, so a value whose SetInt returned survives a
// killed process. The write-ahead log is folded back into the file by a
// background connection, so a set never waits for that (one thread per store).

#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

class Store;

struct OpenResult {
    enum class Status {
        Opened,            // an existing store was opened
        Created,           // no file was there; a new store was made
        RecoveredDamaged,  // the file was not a store: it was moved aside and a new store made
        Failed             // no usable store; message says why
    };
    std::unique_ptr<Store> store;  // null only when status is Failed
    Status status = Status::Failed;
    std::string message;  // one line for RecoveredDamaged and Failed, empty otherwise
};

class Store {
public:
    // Opens or creates the store at path, creating its folder when missing. A file
    // that is not a store is never overwritten: it is renamed to
    // "<path>.damaged-<UTC timestamp>" and a fresh store takes its place. A store that
    // cannot be written (read-only or immutable file, read-only file system) fails here,
    // not at its first set. Temporary files of a creation whose process died are removed.
    static OpenResult Open(const std::string& path);

    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    bool HasKey(std::string_view key) const;
    std::optional<int> Get(std::string_view key) const;
    int GetInt(std::string_view key, int fallback = 0) const;

    struct KeyValue {
        std::string_view key;
        int value;
    };

    // Durable when it returns true; on false the reason is in LastError().
    bool SetInt(std::string_view key, int value);
    // Sets every pair in one transaction: after a kill either all of them or none are there.
    // Durable when it returns true; on false nothing changed and the reason is in LastError().
    bool SetInts(std::span<const KeyValue> values);
    bool SetInts(std::initializer_list<KeyValue> values) {
        return SetInts(std::span<const KeyValue>(values.begin(), values.size()));
    }

    const std::string& LastError() const { return _lastError; }
    const std::string& Path() const { return _path; }

private:
    struct Impl;
    explicit Store(std::unique_ptr<Impl> impl, std::string path);

    std::unique_ptr<Impl> _impl;
    std::string _path;
    mutable std::string _lastError;
};

}  // namespace platform
