/*
 * Checks that whole-file writes either replace the content completely or leave it alone, and that
 * appended records are never left cut off. Regular files, links, a pipe, device nodes and a folder
 * are tried, since they need different handling. Write failures are provoked by a file size limit
 * or by /dev/full.
 */
#include "platform/core/OutputFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include "store/TempDir.h"

namespace {

using platform::RecordAppender;
using platform::WriteWholeFile;
using testutil::ReadBytes;
using testutil::TempDir;

// Counts direct entries, so a temporary file left beside the target shows up.
std::size_t EntriesIn(const TempDir& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++n;
    return n;
}

// Files may grow to `bytes` only while it lives; a write beyond fails with EFBIG instead of
// raising the signal, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &_saved);
        // The signal is ignored before the limit drops, and the destructor restores them the other
        // way round, so no write can meet the limit with the default action in place, which would
        // end the process.
        _handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = _saved;
        // Only the soft limit is lowered; an unprivileged process could not raise the hard one
        // again.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &_saved);
        std::signal(SIGXFSZ, _handler);
    }

private:
    rlimit _saved{};
    void (*_handler)(int) = nullptr;
};

TEST(OutputFile, ReplacesARegularFileWholeAndAFailedWriteKeepsTheOldOneWithNoLeftover) {
    TempDir dir;
    const std::string path = dir / "dump.json";
    std::string error;
    ASSERT_TRUE(WriteWholeFile(path, "old", error)) << error;
    ::chmod(path.c_str(), 0600);
    ASSERT_TRUE(WriteWholeFile(path, "new text", error)) << error;
    EXPECT_EQ(ReadBytes(path), "new text");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);  // the replacement keeps the old permissions
    {
        FileSizeLimit limit(4096);
        // The first 4096 of the 65536 bytes fit, so the write breaks off partway instead of
        // failing at the start.
        EXPECT_FALSE(WriteWholeFile(path, std::string(64 * 1024, 'x'), error));
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadBytes(path), "new text");  // never a cut-off file
    EXPECT_EQ(EntriesIn(dir), 1u);           // and no temporary file beside it
}

TEST(OutputFile, ALinkKeepsBeingALinkAndItsTargetGetsTheText) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(WriteWholeFile(dir / "target.json", "old", error));
    std::filesystem::create_symlink(dir / "target.json", dir / "link.json");
    ASSERT_TRUE(WriteWholeFile(dir / "link.json", "through the link", error)) << error;
    // Renaming a new file onto the link's own path would have replaced the link, so the write has
    // to reach the target.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.json"));
    EXPECT_EQ(ReadBytes(dir / "target.json"), "through the link");
}

TEST(OutputFile, NodesThatAreNoRegularFileAreWrittenInPlaceAndAFullDeviceFails) {
    TempDir dir;
    const std::string fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a pipe for writing waits for a reader, so one must run on another thread.
    std::thread reader([&] { received = ReadBytes(fifo); });
    std::string error;
    // A fatal assertion would return before the join, and destroying a joinable thread terminates
    // the process.
    EXPECT_TRUE(WriteWholeFile(fifo, "to the reader", error)) << error;
    reader.join();
    EXPECT_EQ(received, "to the reader");
    struct stat info {};
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));  // not replaced by a regular file

    EXPECT_TRUE(WriteWholeFile("/dev/null", "gone", error)) << error;
    // /dev/full opens normally and refuses each write for lack of space.
    EXPECT_FALSE(WriteWholeFile("/dev/full", "no room", error));
    EXPECT_NE(error.find("space"), std::string::npos) << error;
    EXPECT_FALSE(WriteWholeFile(dir.Path().string(), "a folder", error));
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
}

TEST(OutputFile, AppendedRecordsStayWholeWhenOneCannotBeWritten) {
    TempDir dir;
    const std::string path = dir / "events.jsonl";
    std::string error;
    {
        RecordAppender first;
        ASSERT_TRUE(first.Open(path, error)) << error;
        EXPECT_TRUE(first.Append("one\n"));
    }
    RecordAppender log;
    // Opening an existing file keeps its content: "one" is still there in the final check.
    ASSERT_TRUE(log.Open(path, error)) << error;
    EXPECT_TRUE(log.Append("two\n"));
    {
        FileSizeLimit limit(4096);
        // Eight bytes are in the file, so 4088 more would fit; the final check shows that no part
        // of this record stays behind.
        EXPECT_FALSE(log.Append(std::string(8192, 'x') + "\n"));
    }
    EXPECT_TRUE(log.Failed());
    EXPECT_FALSE(log.Error().empty());
    // The size limit is lifted by now, so the refusal comes from the appender's own failed state.
    EXPECT_FALSE(log.Append("three\n"));  // nothing after the first failure
    EXPECT_EQ(ReadBytes(path), "one\ntwo\n");

    RecordAppender full;
    ASSERT_TRUE(full.Open("/dev/full", error)) << error;
    EXPECT_FALSE(full.Append("line\n"));
    EXPECT_NE(full.Error().find("space"), std::string::npos) << full.Error();
}

}  // namespace
