/*
 * Drives the SQLite-backed store through its public calls and checks both the answers and the
 * files left on disk. The usual path is to plant, damage or lock a file in a TempDir, open it with
 * Store::Open and judge by the status: Created, Opened, RecoveredDamaged or Failed. A store keeps
 * its file to itself until it is destroyed, so the tests scope or reset one before opening the
 * same path again. Raw SQLite connections go round that rule to inspect the format, plant rows or
 * take the write lock, and a forked child stands in for a crash.
 */
#include "platform/store/Store.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "store/TempDir.h"

using platform::OpenResult;
using platform::Store;
using Status = OpenResult::Status;
using testutil::ReadBytes;
using testutil::TempDir;
using testutil::WriteBytes;

namespace {

// Files beside `path` whose names start with "<name>.damaged-" (journal files excluded).
std::vector<std::string> DamagedCopies(const std::string& path) {
    std::filesystem::path p(path);
    std::string prefix = p.filename().string() + ".damaged-";
    std::vector<std::string> found;
    for (auto& entry : std::filesystem::directory_iterator(p.parent_path())) {
        std::string name = entry.path().filename().string();
        // rfind with start 0 matches only at the beginning, so this is a prefix test. A journal
        // moved along with its database would otherwise count as a second copy.
        if (name.rfind(prefix, 0) == 0 && !name.ends_with("-wal") && !name.ends_with("-shm")) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

// Runs SQL on a connection of its own, bypassing Store, to plant content that Store would not
// write. A failed ASSERT returns from this helper only, and the calling test carries on. As the
// last connection to a WAL file, the closing one folds the journal into the main file, so its
// bytes are complete afterwards.
void RunSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

}  // namespace

TEST(Store, KeepsValuesAcrossCloseAndReopen) {
    TempDir dir;
    std::string path = dir / "progress.db";
    // Keys that would change the statement if they were pasted into SQL.
    const std::vector<std::pair<std::string, int>> values = {
        {"CurrentLevel", 7}, {"PlayerCoins", -12}, {"", 3},
        {"x'); DROP TABLE prefs; --", 42}, {"max", 2147483647}, {"min", -2147483647 - 1}};
    {
        OpenResult opened = Store::Open(path);
        ASSERT_EQ(opened.status, Status::Created) << opened.message;
        EXPECT_FALSE(opened.store->HasKey("CurrentLevel"));
        EXPECT_EQ(opened.store->GetInt("CurrentLevel", 5), 5);
        for (auto& [key, value] : values) ASSERT_TRUE(opened.store->SetInt(key, value)) << key;
        ASSERT_TRUE(opened.store->SetInt("CurrentLevel", 8));  // overwrite
    }
    OpenResult reopened = Store::Open(path);
    ASSERT_EQ(reopened.status, Status::Opened) << reopened.message;
    for (auto& [key, value] : values) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(reopened.store->HasKey(key));
        EXPECT_EQ(reopened.store->Get(key), key == "CurrentLevel" ? 8 : value);
    }
    EXPECT_FALSE(reopened.store->HasKey("currentlevel"));
    EXPECT_EQ(reopened.store->Get("Missing"), std::nullopt);
}

TEST(Store, CreatesTheStableFileFormat) {
    TempDir dir;
    std::string path = dir / "progress.db";
    {
        OpenResult opened = Store::Open(path);
        ASSERT_TRUE(opened.store);
        ASSERT_TRUE(opened.store->SetInt("PlayerCoins", 9));
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Gives the first column of the first row as text, or an empty string when there is no row.
    // The text is copied before finalize, which frees SQLite's own buffer.
    auto one = [&](const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK) << sql;
        std::string text;
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        sqlite3_finalize(stmt);
        return text;
    };
    // A file with user_version 2 is moved aside in a later test, so this number decides whether an
    // existing store is accepted.
    EXPECT_EQ(one("PRAGMA user_version"), "1");
    EXPECT_EQ(one("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(one("SELECT value FROM prefs WHERE key = 'PlayerCoins'"), "9");
    EXPECT_EQ(one("SELECT typeof(value) FROM prefs"), "integer");
    sqlite3_close(db);
}

namespace {

// A child process sets key=value in the store at path and is killed with SIGKILL right after
// the set returned, its connection still open (so its journal is left as a crash leaves it).
void SetInChildThenKill(const std::string& path, const char* key, int value) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child stays in this branch until it is killed, so it does not run on into the test's own
    // checks. It reports through the pipe only.
    if (child == 0) {
        OpenResult opened = Store::Open(path);
        char ok = opened.store && opened.store->SetInt(key, value) ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        for (;;) ::pause();  // killed here, with the connection still open
    }
    ::close(ready[1]);
    // With this process's write end closed, a child that dies before reporting makes read return 0
    // instead of blocking.
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    // Checked only after the child is killed and reaped, so a failed set leaves no paused process
    // behind.
    ASSERT_EQ(ok, 'y');
    ASSERT_TRUE(WIFSIGNALED(status));
}

}  // namespace

TEST(Store, ValueSetBeforeTheProcessIsKilledIsThereOnReopen) {
    TempDir dir;
    std::string path = dir / "progress.db";
    // The temporary result is destroyed with this statement, which closes the store and lets the
    // child open it.
    ASSERT_TRUE(Store::Open(path).store);  // the file exists before the child writes
    SetInChildThenKill(path, "CurrentLevel", 31);

    OpenResult reopened = Store::Open(path);
    ASSERT_EQ(reopened.status, Status::Opened) << reopened.message;
    EXPECT_EQ(reopened.store->Get("CurrentLevel"), 31);
}

// Each case plants a file that is not a usable store, and the loop demands the same outcome for
// all: the old bytes survive beside it and a new, empty store takes its place.
TEST(Store, MovesAFileThatIsNotAStoreAsideAndStartsEmpty) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
    };
    const std::vector<Case> cases = {
        {"garbage bytes", [](const std::string& p) { WriteBytes(p, "this is not a database\n"); }},
        {"zero bytes of nonzero length", [](const std::string& p) { WriteBytes(p, std::string(4096, '\0')); }},
        {"truncated store",
         [](const std::string& p) {
             {
                 // The block closes the store, so the main file holds the 400 rows before it is
                 // cut in half.
                 OpenResult opened = Store::Open(p);
                 for (int i = 0; i < 400; ++i) opened.store->SetInt("key" + std::to_string(i), i);
             }
             std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2);
         }},
        {"truncated header", [](const std::string& p) { WriteBytes(p, std::string("SQLite format 3\0\x10", 18)); }},
        {"foreign database",
         [](const std::string& p) { RunSql(p, "CREATE TABLE scores(name TEXT, points INTEGER);"); }},
        {"look-alike table",
         [](const std::string& p) {
             // The version is right, but value is TEXT and may be null, so the version number
             // alone must not be enough.
             RunSql(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT); PRAGMA user_version = 1;");
         }},
        {"other format version",
         [](const std::string& p) {
             RunSql(p,
                    "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                    "INSERT INTO prefs VALUES('CurrentLevel', 3); PRAGMA user_version = 2;");
         }},
        {"empty database", [](const std::string& p) { RunSql(p, "CREATE TABLE t(x); DROP TABLE t;"); }},
        // Values no game wrote: read as missing, the next set would overwrite them unseen.
        {"text value",
         [](const std::string& p) {
             // The temporary store is closed at the end of this statement, before RunSql opens the
             // file. The INTEGER column cannot turn 'seven' into a number, so SQLite keeps it as
             // text.
             Store::Open(p).store->SetInt("PlayerCoins", 3);
             RunSql(p, "INSERT INTO prefs VALUES('CurrentLevel', 'seven');");
         }},
        {"fraction value",
         [](const std::string& p) {
             Store::Open(p);
             RunSql(p, "INSERT INTO prefs VALUES('PlayerCoins', 2.5);");
         }},
        {"value beyond int",
         [](const std::string& p) {
             Store::Open(p);
             // One above the largest int, 2147483647. SQLite integers have 64 bits, so the value
             // is stored unchanged and only its range gives it away.
             RunSql(p, "INSERT INTO prefs VALUES('CurrentLevel', 2147483648);");
         }},
        {"damaged data page",
         [](const std::string& p) {
             RunSql(p,
                    "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                    "PRAGMA user_version = 1;"
                    "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000)"
                    " INSERT INTO prefs SELECT 'key' || x, x FROM n;");
             // Cell offsets of an index page overwritten: the check reports one fault per cell.
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             // With 4096-byte pages this is byte 16484, 100 bytes into the fifth page, so the file
             // header and the schema on the first page stay intact and the file still looks like a
             // store.
             f.seekp(4 * 4096 + 100);
             f.write(std::string(200, '\xff').data(), 200);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string path = dir / "progress.db";
        c.make(path);
        std::string original = ReadBytes(path);
        ASSERT_FALSE(original.empty());

        OpenResult opened = Store::Open(path);
        ASSERT_EQ(opened.status, Status::RecoveredDamaged) << opened.message;
        ASSERT_TRUE(opened.store);
        auto copies = DamagedCopies(path);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(ReadBytes(copies[0]), original);
        EXPECT_NE(opened.message.find(copies[0]), std::string::npos) << opened.message;
        // One line even where the check finds many faults, as on the damaged page.
        EXPECT_EQ(opened.message.find('\n'), std::string::npos);
        // Rows of the old file must not be carried over: some cases held CurrentLevel, others
        // key1.
        EXPECT_FALSE(opened.store->HasKey("CurrentLevel"));
        EXPECT_FALSE(opened.store->HasKey("key1"));
        EXPECT_TRUE(opened.store->SetInt("CurrentLevel", 2));
        // An open store keeps others out, so it must go before the path is opened again.
        opened.store.reset();
        EXPECT_EQ(Store::Open(path).status, Status::Opened);
    }
}

TEST(Store, DamagedCopiesNeverReplaceEachOther) {
    TempDir dir;
    std::string path = dir / "progress.db";
    std::set<std::string> kept;
    for (int i = 0; i < 3; ++i) {
        // The second and third pass overwrite the new store made by the pass before, so each open
        // finds garbage again and has to choose a copy name that is still free.
        WriteBytes(path, "garbage " + std::to_string(i));
        ASSERT_EQ(Store::Open(path).status, Status::RecoveredDamaged);
    }
    for (auto& copy : DamagedCopies(path)) kept.insert(ReadBytes(copy));
    // A set ignores the order of the directory listing; a copy overwritten by a later one would
    // leave fewer than three entries.
    EXPECT_EQ(kept, (std::set<std::string>{"garbage 0", "garbage 1", "garbage 2"}));
}

TEST(Store, EmptyFileAndMissingFoldersGiveANewStore) {
    TempDir dir;
    std::string empty = dir / "empty.db";
    // A file of zero length counts as new, while a database with a header but no tables is set
    // aside in the test of damaged files.
    WriteBytes(empty, "");
    OpenResult fromEmpty = Store::Open(empty);
    EXPECT_EQ(fromEmpty.status, Status::Created) << fromEmpty.message;
    EXPECT_TRUE(DamagedCopies(empty).empty());

    std::string nested = dir / "a/b/c/progress.db";
    OpenResult fromNested = Store::Open(nested);
    ASSERT_EQ(fromNested.status, Status::Created) << fromNested.message;
    EXPECT_TRUE(fromNested.store->SetInt("PlayerCoins", 1));
}

TEST(Store, UncreatableStoreFailsWithTheReason) {
    TempDir dir;
    std::string file = dir / "plain-file";
    WriteBytes(file, "x");
    // In turn: a folder would have to be made below a plain file, a database created below a plain
    // file, and a folder opened as the database.
    std::vector<std::string> paths = {file + "/sub/store.db", file + "/store.db", dir.Path().string()};

    // A read-only folder only stops a user without root's override.
    std::string locked = dir / "locked";
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_exec);
    // Root can still write here and the open would succeed, so the path is then left out.
    if (::access(locked.c_str(), W_OK) != 0) paths.push_back(locked + "/store.db");

    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        OpenResult opened = Store::Open(path);
        EXPECT_EQ(opened.status, Status::Failed);
        EXPECT_FALSE(opened.store);
        EXPECT_NE(opened.message.find(path), std::string::npos) << opened.message;
        // The path alone is not enough: at least 21 more characters must explain the failure.
        EXPECT_GT(opened.message.size(), path.size() + 20) << opened.message;
    }
    EXPECT_EQ(ReadBytes(file), "x");
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

TEST(Store, JournalLeftBesideADamagedFileGoesWithIt) {
    TempDir dir;
    std::string path = dir / "progress.db";
    ASSERT_TRUE(Store::Open(path).store);
    SetInChildThenKill(path, "CurrentLevel", 31);
    ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
    std::string journal = ReadBytes(path + "-wal");
    WriteBytes(path, std::string(8192, 'x'));

    // Replaying the old journal into the new store would give it pages of another file.
    OpenResult opened = Store::Open(path);
    ASSERT_EQ(opened.status, Status::RecoveredDamaged) << opened.message;
    EXPECT_FALSE(opened.store->HasKey("CurrentLevel"));
    EXPECT_TRUE(opened.store->SetInt("PlayerCoins", 2));
    auto copies = DamagedCopies(path);
    ASSERT_EQ(copies.size(), 1u);
    // The journal takes the copy's name plus -wal, so SQLite finds the pair together if the copy
    // is opened.
    EXPECT_EQ(ReadBytes(copies[0] + "-wal"), journal);
    opened.store.reset();
    OpenResult reopened = Store::Open(path);
    EXPECT_EQ(reopened.status, Status::Opened) << reopened.message;
    EXPECT_EQ(reopened.store->Get("PlayerCoins"), 2);
}

TEST(Store, SetIntsKeepsAllOfItsValuesOrNone) {
    TempDir dir;
    std::string path = dir / "progress.db";
    {
        OpenResult opened = Store::Open(path);
        ASSERT_TRUE(opened.store);
        // Stores 7 and 4 first, so that the later sets change existing rows and fire the trigger.
        ASSERT_TRUE(opened.store->SetInts({{"CurrentLevel", 7}, {"PlayerCoins", 4}}));
    }
    // The second value of the pair is refused inside the transaction, after the first went in.
    RunSql(path,
           "CREATE TRIGGER refuse BEFORE UPDATE ON prefs WHEN NEW.key = 'PlayerCoins'"
           " BEGIN SELECT RAISE(ABORT, 'coins refused'); END;");
    {
        OpenResult opened = Store::Open(path);
        ASSERT_EQ(opened.status, Status::Opened) << opened.message;
        // The 1 for CurrentLevel goes in, then the trigger aborts the 0 for PlayerCoins, and the
        // rollback brings back 7.
        EXPECT_FALSE(opened.store->SetInts({{"CurrentLevel", 1}, {"PlayerCoins", 0}}));
        EXPECT_NE(opened.store->LastError().find("coins refused"), std::string::npos);
        EXPECT_EQ(opened.store->Get("CurrentLevel"), 7);
        // The failed transaction is over: later sets commit on their own.
        EXPECT_TRUE(opened.store->SetInt("CurrentLevel", 8));
    }
    OpenResult reopened = Store::Open(path);
    EXPECT_EQ(reopened.store->Get("CurrentLevel"), 8);
    EXPECT_EQ(reopened.store->Get("PlayerCoins"), 4);
}

using testutil::SetImmutable;

TEST(Store, StoreThatCannotBeWrittenFailsAtOpen) {
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> lock;  // false: not possible for this user
        std::function<void(const std::string&)> unlock;
    };
    namespace fs = std::filesystem;
    const std::vector<Case> cases = {
        {"immutable file", [](const std::string& p) { return SetImmutable(p, true); },
         [](const std::string& p) { SetImmutable(p, false); }},
        // Only a user without root's override is stopped by the permission bits.
        {"read-only file",
         [](const std::string& p) {
             fs::permissions(p, fs::perms::owner_read | fs::perms::group_read);
             // access answers for the current user: root can still write despite the mode, and
             // then the case cannot be checked.
             return ::access(p.c_str(), W_OK) != 0;
         },
         [](const std::string& p) { fs::permissions(p, fs::perms::owner_all); }},
    };
    int checked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string path = dir / "progress.db";
        {
            OpenResult opened = Store::Open(path);
            ASSERT_TRUE(opened.store);
            ASSERT_TRUE(opened.store->SetInt("CurrentLevel", 7));
        }
        // Closing removed both side files, so any seen after the refused open were made by that
        // open.
        ASSERT_FALSE(std::filesystem::exists(path + "-wal"));
        ASSERT_FALSE(std::filesystem::exists(path + "-shm"));
        if (!c.lock(path)) {
            c.unlock(path);
            continue;
        }
        OpenResult opened = Store::Open(path);
        // The refusal leaves nothing beside the store.
        EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
        EXPECT_FALSE(std::filesystem::exists(path + "-shm"));
        // Undone before the checks: TempDir cannot delete an immutable file, and the last open
        // needs a writable one.
        c.unlock(path);
        ++checked;
        EXPECT_EQ(opened.status, Status::Failed);
        EXPECT_FALSE(opened.store);
        EXPECT_NE(opened.message.find(path), std::string::npos) << opened.message;
        EXPECT_NE(opened.message.find("cannot write"), std::string::npos) << opened.message;
        EXPECT_EQ(opened.message.find('\n'), std::string::npos) << opened.message;
        // A store that cannot be written is not a damaged one, so it stays in place.
        EXPECT_TRUE(DamagedCopies(path).empty());
        EXPECT_EQ(Store::Open(path).store->Get("CurrentLevel"), 7);
    }
    // Without this, a user for whom both cases were passed over would see a success that tested
    // nothing.
    if (checked == 0) GTEST_SKIP() << "this user can neither make a file immutable nor read-only";
}

TEST(Store, OpenRemovesTemporaryFilesOfACreationWhoseProcessDied) {
    TempDir dir;
    std::string path = dir / "progress.db";
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);  // its pid now names no process
    std::string dead = path + ".creating-" + std::to_string(child);
    // The parent of the test process is still running, so its pid stands for a creation in
    // progress.
    std::string live = path + ".creating-" + std::to_string(::getppid());
    // The pid is dead here too and only the store's name differs, so the cleanup must match both.
    std::string otherStore = dir / "other.db.creating-" + std::to_string(child);
    for (const std::string& file : {dead, dead + "-wal", live, otherStore}) WriteBytes(file, "x");

    OpenResult opened = Store::Open(path);
    ASSERT_EQ(opened.status, Status::Created) << opened.message;
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_FALSE(std::filesystem::exists(dead + "-wal"));
    EXPECT_TRUE(std::filesystem::exists(live));  // a creation that may still be running
    EXPECT_TRUE(std::filesystem::exists(otherStore));
}

TEST(Store, OneStoreServesOneGameAtATime) {
    TempDir dir;
    std::string path = dir / "progress.db";
    for (bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "store existed" : "store made by the first");
        OpenResult first = Store::Open(path);
        ASSERT_TRUE(first.store) << first.message;
        ASSERT_TRUE(first.store->SetInt("PlayerCoins", 7));

        // Opened from the same process as the first, so the exclusion must also work between two
        // stores in one process, and the pid in the message is our own.
        OpenResult second = Store::Open(path);
        EXPECT_EQ(second.status, Status::Failed);
        EXPECT_FALSE(second.store);
        EXPECT_NE(second.message.find("in use by another game"), std::string::npos) << second.message;
        EXPECT_NE(second.message.find("process " + std::to_string(::getpid())), std::string::npos)
            << second.message;
        EXPECT_EQ(second.message.find('\n'), std::string::npos);
        // A store in use must not be taken for a damaged file and moved away from its owner.
        EXPECT_TRUE(DamagedCopies(path).empty());
        EXPECT_EQ(first.store->Get("PlayerCoins"), 7);

        first.store.reset();
        OpenResult again = Store::Open(path);
        ASSERT_TRUE(again.store) << again.message;
        EXPECT_EQ(again.store->Get("PlayerCoins"), 7);
    }
}

TEST(Store, ASetUnderSomeoneElsesLockFailsAndTheStoreWorksOnceItIsFree) {
    TempDir dir;
    std::string path = dir / "progress.db";
    OpenResult opened = Store::Open(path);
    ASSERT_TRUE(opened.store) << opened.message;
    sqlite3* other = nullptr;
    // A raw connection does not go through Store's one-game check, so it can reach the open file
    // and take the write lock.
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(opened.store->SetInt("PlayerCoins", 1));
    EXPECT_FALSE(opened.store->LastError().empty());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(opened.store->SetInt("PlayerCoins", 2));
    EXPECT_EQ(opened.store->Get("PlayerCoins"), 2);
}
