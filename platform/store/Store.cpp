#include "platform/store/Store.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr int kFormatVersion = 1;       // PRAGMA user_version of the current file format
constexpr int kBusyTimeoutMs = 2000;    // another process holding the write lock briefly
constexpr char kSqliteMagic[] = "SQLite format 3";  // first 16 bytes include the NUL

// What a look at an existing file found.
enum class Probe { OurStore, NotAStore, Unreadable };

struct ProbeResult {
    Probe kind = Probe::Unreadable;
    std::string reason;
    sqlite3* db = nullptr;  // open connection when kind is OurStore
};

// SQLite's message, with the operating system's reason when there is one ("unable to open
// database file" alone does not say why).
std::string SqliteError(sqlite3* db, int rc) {
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (int osError = db ? sqlite3_system_errno(db) : 0; osError != 0) {
        message += std::string(" (") + std::strerror(osError) + ")";
    }
    return message;
}

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        error = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Errors that say the bytes are not a usable database, as opposed to the environment
// refusing access (permissions, full disk, I/O), which must never lead to moving a file.
bool IsContentError(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT ||
           primary == SQLITE_SCHEMA || primary == SQLITE_MISMATCH;
}

void Configure(sqlite3* db) {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
}

// Runs a single-value query; returns the SQLite result code.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        out = text ? reinterpret_cast<const char*>(text) : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        out.clear();
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

// Decides whether the file at path is one of our stores, without writing to it.
ProbeResult ProbeFile(const std::string& path) {
    ProbeResult result;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            result.reason = std::string("cannot read it: ") + std::strerror(errno);
            return result;
        }
        char header[16] = {};
        in.read(header, sizeof header);
        if (in.gcount() < static_cast<std::streamsize>(sizeof header) ||
            std::memcmp(header, kSqliteMagic, sizeof header) != 0) {
            result.kind = Probe::NotAStore;
            result.reason = "not a database file";
            return result;
        }
    }

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        result.reason = SqliteError(db, rc);
        result.kind = IsContentError(rc) ? Probe::NotAStore : Probe::Unreadable;
        sqlite3_close(db);
        return result;
    }
    Configure(db);

    auto fail = [&](int code, std::string reason) {
        result.kind = IsContentError(code) ? Probe::NotAStore : Probe::Unreadable;
        result.reason = std::move(reason);
        sqlite3_close(db);
        return result;
    };

    std::string text;
    rc = QueryText(db, "PRAGMA quick_check", text);
    if (rc != SQLITE_OK) return fail(rc, SqliteError(db, rc));
    if (text != "ok") return fail(SQLITE_CORRUPT, "damaged database: " + text);

    rc = QueryText(db, "PRAGMA user_version", text);
    if (rc != SQLITE_OK) return fail(rc, SqliteError(db, rc));
    if (text != std::to_string(kFormatVersion)) {
        return fail(SQLITE_FORMAT, "format version " + text + ", expected " +
                                       std::to_string(kFormatVersion));
    }

    // The table must have exactly our two columns, so that a look-alike from another program
    // is never written to.
    rc = QueryText(db,
                   "SELECT group_concat(name || ':' || type || ':' || \"notnull\" || ':' || pk, ',')"
                   " FROM pragma_table_info('prefs')",
                   text);
    if (rc != SQLITE_OK) return fail(rc, SqliteError(db, rc));
    if (text != "key:TEXT:0:1,value:INTEGER:1:0") {
        return fail(SQLITE_SCHEMA, text.empty() ? "no prefs table" : "unexpected prefs table");
    }

    result.kind = Probe::OurStore;
    result.db = db;
    return result;
}

std::string UtcTimestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &utc);
    return buffer;
}

// Moves from -> to without ever replacing an existing file at `to`.
bool MoveNoReplace(const std::string& from, const std::string& to, std::string& error) {
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST) {
        error = "exists";
        return false;
    }
    // Filesystems without hard links: check, then rename (the window is negligible here).
    std::error_code ec;
    if (fs::exists(to, ec)) {
        error = "exists";
        return false;
    }
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

// Flushes a folder entry change (a rename) so it survives as well as the file itself.
void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Renames a file that is not a store (and its journal files) to a unique
// "<path>.damaged-<timestamp>" name. Returns the new name, or empty with error set.
std::string MoveAside(const std::string& path, std::string& error) {
    std::string base = path + ".damaged-" + UtcTimestamp();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string target = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        std::string moveError;
        if (MoveNoReplace(path, target, moveError)) {
            // A journal left beside the bad file belongs to it, and would otherwise be
            // replayed into the new store.
            for (const char* suffix : {"-wal", "-shm", "-journal"}) {
                std::error_code ec;
                if (fs::exists(path + suffix, ec)) {
                    std::string ignored;
                    MoveNoReplace(path + suffix, target + suffix, ignored);
                }
            }
            SyncFolder(fs::path(path).parent_path());
            return target;
        }
        if (moveError != "exists") {
            error = "cannot rename it: " + moveError;
            return {};
        }
    }
    error = "cannot find a free name beside it";
    return {};
}

// Builds a complete empty store under a temporary name and moves it into place, so a crash
// during creation never leaves a half-made store at the path.
sqlite3* CreateFresh(const std::string& path, bool replaceEmptyFile, std::string& error) {
    std::string temp = path + ".creating-" + std::to_string(::getpid());
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(temp + suffix, ec);

    // Made here first, so a refusal comes with the system's own reason.
    int probe = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (probe < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    ::close(probe);

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc != SQLITE_OK) {
        error = SqliteError(db, rc);
        sqlite3_close(db);
        fs::remove(temp, ec);
        return nullptr;
    }
    Configure(db);
    bool ok = Exec(db,
                   "BEGIN;"
                   "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                   "PRAGMA user_version = 1;"
                   "COMMIT;",
                   error) &&
              Exec(db, "PRAGMA journal_mode = WAL", error);
    // Closing the only connection checkpoints and removes the -wal: one file to move.
    rc = sqlite3_close(db);
    if (ok && rc != SQLITE_OK) {
        error = sqlite3_errstr(rc);
        ok = false;
    }
    if (ok) {
        int fd = ::open(temp.c_str(), O_RDONLY);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
        std::string moveError;
        if (replaceEmptyFile) {
            if (std::rename(temp.c_str(), path.c_str()) != 0) {
                error = std::strerror(errno);
                ok = false;
            }
        } else if (!MoveNoReplace(temp, path, moveError)) {
            error = moveError == "exists" ? "another process created it at the same time"
                                          : moveError;
            ok = false;
        }
    }
    if (!ok) {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(temp + suffix, ec);
        return nullptr;
    }
    SyncFolder(fs::path(path).parent_path());

    db = nullptr;
    rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        error = SqliteError(db, rc);
        sqlite3_close(db);
        return nullptr;
    }
    Configure(db);
    return db;
}

// An empty view may carry a null pointer, which SQLite would bind as NULL instead of "".
void BindKey(sqlite3_stmt* stmt, std::string_view key) {
    sqlite3_bind_text(stmt, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()),
                      SQLITE_STATIC);
}

}  // namespace

struct Store::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;

    ~Impl() {
        sqlite3_finalize(select);
        sqlite3_finalize(upsert);
        sqlite3_close(db);
    }
};

Store::Store(std::unique_ptr<Impl> impl, std::string path)
    : _impl(std::move(impl)), _path(std::move(path)) {}

Store::~Store() = default;

OpenResult Store::Open(const std::string& path) {
    OpenResult result;
    auto failed = [&](const std::string& reason) {
        result.status = OpenResult::Status::Failed;
        result.message = "progress store " + path + ": " + reason;
        result.store.reset();
        return std::move(result);
    };
    if (path.empty()) return failed("no path given");

    fs::path filePath(path);
    std::error_code ec;
    if (filePath.has_parent_path()) {
        fs::create_directories(filePath.parent_path(), ec);
        if (ec) return failed("cannot create its folder: " + ec.message());
    }

    sqlite3* db = nullptr;
    auto status = fs::status(filePath, ec);
    bool exists = fs::exists(status);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        return failed("cannot look at it: " + ec.message());
    }
    if (exists && !fs::is_regular_file(status)) return failed("it is not a regular file");

    bool emptyFile = exists && fs::file_size(filePath, ec) == 0 && !ec;
    std::string error;
    if (exists && !emptyFile) {
        ProbeResult probe = ProbeFile(path);
        if (probe.kind == Probe::Unreadable) return failed(probe.reason);
        if (probe.kind == Probe::OurStore) {
            db = probe.db;
            result.status = OpenResult::Status::Opened;
        } else {
            std::string aside = MoveAside(path, error);
            if (aside.empty()) return failed("not a valid store (" + probe.reason + ") and " + error);
            db = CreateFresh(path, false, error);
            if (!db) return failed("cannot create it: " + error);
            result.status = OpenResult::Status::RecoveredDamaged;
            result.message = "progress store " + path + " was not a valid store (" +
                             probe.reason + "); kept it as " + aside +
                             " and started with empty progress";
        }
    } else {
        // A zero-length file holds nothing to keep (a creation that never wrote a byte).
        db = CreateFresh(path, emptyFile, error);
        if (!db) return failed("cannot create it: " + error);
        result.status = OpenResult::Status::Created;
    }

    auto impl = std::make_unique<Impl>();
    impl->db = db;
    if (!Exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;", error)) {
        return failed(error);
    }
    int rc = sqlite3_prepare_v3(db, "SELECT value FROM prefs WHERE key = ?1", -1,
                                SQLITE_PREPARE_PERSISTENT, &impl->select, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v3(db,
                                "INSERT INTO prefs(key, value) VALUES(?1, ?2)"
                                " ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                -1, SQLITE_PREPARE_PERSISTENT, &impl->upsert, nullptr);
    }
    if (rc != SQLITE_OK) return failed(SqliteError(db, rc));

    result.store.reset(new Store(std::move(impl), path));
    return result;
}

std::optional<int> Store::Get(std::string_view key) const {
    sqlite3_stmt* stmt = _impl->select;
    BindKey(stmt, key);
    std::optional<int> value;
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        // Only whole numbers in int range count as a value; anything else is not ours.
        if (sqlite3_column_type(stmt, 0) == SQLITE_INTEGER) {
            sqlite3_int64 raw = sqlite3_column_int64(stmt, 0);
            if (raw >= std::numeric_limits<int>::min() && raw <= std::numeric_limits<int>::max()) {
                value = static_cast<int>(raw);
            }
        }
    } else if (rc != SQLITE_DONE) {
        _lastError = sqlite3_errmsg(_impl->db);
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return value;
}

bool Store::HasKey(std::string_view key) const { return Get(key).has_value(); }

int Store::GetInt(std::string_view key, int fallback) const { return Get(key).value_or(fallback); }

bool Store::SetInt(std::string_view key, int value) {
    sqlite3_stmt* stmt = _impl->upsert;
    BindKey(stmt, key);
    sqlite3_bind_int64(stmt, 2, value);
    // Outside an explicit transaction the statement commits on its own: durable on return.
    int rc = sqlite3_step(stmt);
    bool ok = rc == SQLITE_DONE;
    if (!ok) _lastError = sqlite3_errmsg(_impl->db);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return ok;
}

}  // namespace platform
