#include "platform/store/Store.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr int kFormatVersion = 1;       // PRAGMA user_version of the current file format
constexpr int kBusyTimeoutMs = 2000;    // another process holding the write lock briefly
// Once open, a set waits at most this long for a lock someone else holds: sets run inside
// game frames, and a set that fails is kept and tried again (Prefs).
constexpr int kSetBusyTimeoutMs = 20;
constexpr char kSqliteMagic[] = "SQLite format 3";  // first 16 bytes include the NUL
// Log size in pages (of 4 KiB) at which the background connection folds the log back into the
// file; the library's own default, only moved off the committing connection.
constexpr int kCheckpointPages = 1000;
// The log starts over only once a checkpoint caught up with it before a set begins, which a
// flood of sets keeps the background checkpoint from doing. Past this size (thousands of sets
// without a pause, which no game frame makes) the committing connection checkpoints itself:
// little is left to copy by then, so that set waits about a millisecond.
constexpr int kMaxLogPages = 4 * kCheckpointPages;
constexpr int kRequestStepPages = kCheckpointPages / 4;  // growth between two wake-ups
constexpr char kCreatingInfix[] = ".creating-";  // temporary name of a store being made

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

// The check's report spans lines ("*** in database main ***", then one line per fault);
// messages of the store are one line, so the first fault stands for the rest.
std::string OneLine(const std::string& text) {
    std::string first;
    int more = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty() && !line.starts_with("*** in database")) {
            if (first.empty()) first = line;
            else ++more;
        }
        start = end + 1;
    }
    if (first.empty()) return "unknown fault";
    if (more > 0) first += " (and " + std::to_string(more) + " more)";
    return first;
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
    if (text != "ok") return fail(SQLITE_CORRUPT, "damaged database: " + OneLine(text));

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

    // Every value must be a whole number in int range: text, fractions or larger numbers were
    // not written by us, and reading them as missing would let the next set overwrite them.
    {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db,
                                "SELECT key, quote(value) FROM prefs WHERE typeof(value) <> 'integer'"
                                " OR value < -2147483648 OR value > 2147483647 LIMIT 1",
                                -1, &stmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc, SqliteError(db, rc));
        rc = sqlite3_step(stmt);
        std::string bad;
        if (rc == SQLITE_ROW) {
            auto text = [&](int column) {
                const unsigned char* t = sqlite3_column_text(stmt, column);
                std::string out = t ? reinterpret_cast<const char*>(t) : "";
                if (out.size() > 40) out = out.substr(0, 40) + "...";
                for (char& c : out) {
                    if (static_cast<unsigned char>(c) < 0x20) c = '?';
                }
                return out;
            };
            bad = "the value of " + text(0) + " is not a whole number in range: " + text(1);
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc, SqliteError(db, rc));
        if (!bad.empty()) return fail(SQLITE_MISMATCH, bad);
    }

    result.kind = Probe::OurStore;
    result.db = db;
    return result;
}

// Who holds the game's lock on the file open as `fd`: "process 1234 (hollow-stacks)", from the
// system's table of locks; "another process" when it cannot be told.
std::string LockHolder(int fd) {
    struct stat st{};
    if (::fstat(fd, &st) != 0) return "another process";
    std::ifstream locks("/proc/locks");
    std::string line;
    char device[64];
    std::snprintf(device, sizeof device, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    while (std::getline(locks, line)) {
        // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"
        if (line.find("FLOCK") == std::string::npos || line.find(device) == std::string::npos) {
            continue;
        }
        std::size_t at = line.find("WRITE");
        if (at == std::string::npos) continue;
        long pid = std::strtol(line.c_str() + at + 5, nullptr, 10);
        if (pid <= 0) continue;
        std::string name;
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::getline(comm, name);
        return "process " + std::to_string(pid) + (name.empty() ? "" : " (" + name + ")");
    }
    return "another process";
}

// Takes the one-game-per-store lock on the file at path, an advisory lock of its own beside
// the library's locks. Returns the open descriptor that holds it, or -1 with error set;
// `notWritable` (when given) tells whether the file could not be opened for writing.
int LockStoreFile(const std::string& path, std::string& error, bool* notWritable = nullptr) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        if (notWritable) *notWritable = errno == EACCES || errno == EPERM || errno == EROFS;
        error = std::strerror(errno);
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK ? "in use by another game: " + LockHolder(fd) +
                                           "; only one game at a time can play on a store"
                                     : std::string("cannot lock it: ") + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the file begins like a database, read without the library.
bool LooksLikeDatabase(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char header[16] = {};
    in.read(header, sizeof header);
    return in.gcount() == static_cast<std::streamsize>(sizeof header) &&
           std::memcmp(header, kSqliteMagic, sizeof header) == 0;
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

// Removes "<path>.creating-<pid>" files (and their journals) of creations whose process is gone,
// e.g. killed during a first start. A creation still running in a live process is left alone.
void RemoveAbandonedCreations(const std::string& path) {
    fs::path filePath(path);
    fs::path folder = filePath.has_parent_path() ? filePath.parent_path() : fs::path(".");
    const std::string prefix = filePath.filename().string() + kCreatingInfix;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return;
    for (const fs::directory_entry& entry : it) {
        std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix)) continue;
        std::string rest = name.substr(prefix.size());
        std::size_t digits = 0;
        while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
        std::string suffix = rest.substr(digits);
        if (digits == 0 || digits > 9 ||
            !(suffix.empty() || suffix == "-wal" || suffix == "-shm" || suffix == "-journal")) {
            continue;
        }
        pid_t pid = static_cast<pid_t>(std::stol(rest.substr(0, digits)));
        bool alive = pid != ::getpid() && (::kill(pid, 0) == 0 || errno == EPERM);
        if (!alive) fs::remove(entry.path(), ec);
    }
}

// Makes sure the store can be written now rather than failing at the first set. The library
// quietly opens a file it may not write (read-only, immutable, read-only mount) for reading.
bool CheckWritable(sqlite3* db, std::string& error) {
    if (sqlite3_db_readonly(db, "main") == 1) {
        error = "cannot write to it (read-only file, immutable file or read-only file system)";
        return false;
    }
    // Taking the write lock also reaches the log and its index, which may be read-only too.
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return true;
    }
    // Another process holding the lock for longer than the busy timeout is no fault of the file.
    if ((rc & 0xff) == SQLITE_BUSY) return true;
    error = "cannot write to it: " + SqliteError(db, rc);
    return false;
}

// Builds a complete empty store under a temporary name and moves it into place, so a crash
// during creation never leaves a half-made store at the path.
sqlite3* CreateFresh(const std::string& path, bool replaceEmptyFile, std::string& error) {
    std::string temp = path + kCreatingInfix + std::to_string(::getpid());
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

// Folds the write-ahead log back into the file on a connection and thread of its own, so the
// fsyncs of that step never land in a set. The committing connection wakes it once the log
// has grown past kCheckpointPages; a passive checkpoint never blocks that connection's writes.
class Checkpointer {
public:
    // Takes ownership of `db`, a second connection to the store.
    explicit Checkpointer(sqlite3* db) : _db(db), _thread([this] { Run(); }) {}
    ~Checkpointer() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stop = true;
        }
        _wake.notify_one();
        _thread.join();
        sqlite3_close(_db);
    }
    // Called on the committing connection's thread with the log's size in pages. Once past the
    // threshold the checkpointer is woken again only every kRequestStepPages, so a burst of sets
    // does not keep it busy (and fsyncing) without pause.
    void Committed(int pages) {
        if (pages < kCheckpointPages) {
            _lastRequestPages = 0;
            return;
        }
        if (_lastRequestPages != 0 && pages >= _lastRequestPages &&
            pages < _lastRequestPages + kRequestStepPages) {
            return;
        }
        _lastRequestPages = pages;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _requested = true;
        }
        _wake.notify_one();
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(_mutex);
        for (;;) {
            _wake.wait(lock, [this] { return _stop || _requested; });
            if (_stop) return;
            _requested = false;
            lock.unlock();
            sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
        }
    }

    sqlite3* _db;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stop = false;
    bool _requested = false;
    int _lastRequestPages = 0;  // committing thread only
    std::thread _thread;  // last: starts once the fields above exist
};

int OnLogCommitted(void* checkpointer, sqlite3* db, const char* schema, int pages) {
    if (pages >= kMaxLogPages) {
        sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    } else {
        static_cast<Checkpointer*>(checkpointer)->Committed(pages);
    }
    return SQLITE_OK;
}

}  // namespace

struct Store::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    std::unique_ptr<Checkpointer> checkpointer;
    int lockFd = -1;  // holds the one-game-per-store lock; closed after the connections

    ~Impl() {
        // The checkpointer goes first; closing the last connection then folds the log in.
        if (db) sqlite3_wal_hook(db, nullptr, nullptr);
        checkpointer.reset();
        sqlite3_finalize(select);
        sqlite3_finalize(upsert);
        sqlite3_close(db);
        if (lockFd >= 0) ::close(lockFd);
    }

    // Moves the log's checkpoints to a background connection. Without one (it could not be
    // opened) the committing connection keeps the library's automatic checkpoints.
    void StartCheckpointer(const std::string& path) {
        sqlite3* second = nullptr;
        int rc = sqlite3_open_v2(path.c_str(), &second, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_close(second);
            return;
        }
        Configure(second);
        // A connection learns that the file is in log mode on its first read; until then its
        // checkpoints do nothing.
        std::string mode;
        if (QueryText(second, "PRAGMA journal_mode", mode) != SQLITE_OK || mode != "wal") {
            sqlite3_close(second);
            return;
        }
        checkpointer = std::make_unique<Checkpointer>(second);
        sqlite3_wal_hook(db, OnLogCommitted, checkpointer.get());
    }
};

Store::Store(std::unique_ptr<Impl> impl, std::string path)
    : _impl(std::move(impl)), _path(std::move(path)) {}

Store::~Store() = default;

OpenResult Store::Open(const std::string& path) {
    OpenResult result;
    int lockFd = -1;
    auto failed = [&](const std::string& reason) {
        result.status = OpenResult::Status::Failed;
        result.message = "progress store " + path + ": " + reason;
        result.store.reset();
        if (lockFd >= 0) ::close(lockFd);
        lockFd = -1;
        return std::move(result);
    };
    if (path.empty()) return failed("no path given");

    fs::path filePath(path);
    std::error_code ec;
    if (filePath.has_parent_path()) {
        fs::create_directories(filePath.parent_path(), ec);
        if (ec) return failed("cannot create its folder: " + ec.message());
    }
    RemoveAbandonedCreations(path);

    sqlite3* db = nullptr;
    auto status = fs::status(filePath, ec);
    bool exists = fs::exists(status);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        return failed("cannot look at it: " + ec.message());
    }
    if (exists && !fs::is_regular_file(status)) return failed("it is not a regular file");

    bool emptyFile = exists && fs::file_size(filePath, ec) == 0 && !ec;
    std::string error;
    if (exists) {
        // Before the library looks: a store we may not write is refused without the library
        // leaving its log files beside it, and one that another game plays on is left alone.
        bool notWritable = false;
        lockFd = LockStoreFile(path, error, &notWritable);
        if (lockFd < 0) {
            if (!notWritable) return failed(error);
            if (!emptyFile && LooksLikeDatabase(path)) {
                return failed("cannot write to it (read-only file, immutable file or read-only "
                              "file system)");
            }
            // Nothing to keep, or not a store: it is replaced or moved aside below as before.
            error.clear();
        }
    }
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
    if (result.status != OpenResult::Status::Opened) {
        // A new file took the path: the lock goes with it.
        if (lockFd >= 0) ::close(lockFd);
        lockFd = LockStoreFile(path, error);
        if (lockFd < 0) return failed(error);
    }
    impl->lockFd = lockFd;
    lockFd = -1;
    if (!CheckWritable(db, error)) return failed(error);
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
    impl->StartCheckpointer(path);
    sqlite3_busy_timeout(db, kSetBusyTimeoutMs);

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

namespace {

bool Upsert(sqlite3_stmt* stmt, std::string_view key, int value) {
    BindKey(stmt, key);
    sqlite3_bind_int64(stmt, 2, value);
    bool ok = sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return ok;
}

}  // namespace

bool Store::SetInt(std::string_view key, int value) {
    // Outside an explicit transaction the statement commits on its own: durable on return.
    if (Upsert(_impl->upsert, key, value)) return true;
    _lastError = sqlite3_errmsg(_impl->db);
    return false;
}

bool Store::SetInts(std::span<const KeyValue> values) {
    sqlite3* db = _impl->db;
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        _lastError = sqlite3_errmsg(db);
        return false;
    }
    for (const KeyValue& kv : values) {
        if (!Upsert(_impl->upsert, kv.key, kv.value)) {
            _lastError = sqlite3_errmsg(db);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        _lastError = sqlite3_errmsg(db);
        // A failed commit can leave the transaction open; it must not swallow later sets.
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

}  // namespace platform
