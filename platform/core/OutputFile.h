#pragma once
// Files the game writes for its user (the dump, the screenshot, the event stream), written so
// that a failure is told and never leaves a cut-off file behind.
//
// A regular file, or a path where nothing exists yet, is written through a temporary file in
// the same folder that is renamed over it once every byte is on disk: a reader sees the old
// file or the whole new one. A symbolic link to a regular file gets its target replaced that
// way and stays a link. Anything that is not a regular file (a FIFO, a terminal, a device such
// as /dev/full) and every path under /dev/ or /proc/ (/dev/stdout, /dev/fd/3) is written in
// place, appending, since renaming over it would replace the node instead of feeding it.
#include <string>
#include <string_view>

namespace platform {

// Writes all of `bytes` to `path`. Returns false with `error` set to the reason (strerror
// text, or "it is a folder") when any byte could not be written; a regular file then keeps
// its old content and no temporary file is left.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error);

// Appends records (event lines) to a file as they happen, each in one piece: a record that
// cannot be written in full is cut off again where the file is regular, so the file only
// ever holds whole records. After the first failure nothing more is written.
class RecordAppender {
public:
    RecordAppender() = default;
    ~RecordAppender();
    RecordAppender(const RecordAppender&) = delete;
    RecordAppender& operator=(const RecordAppender&) = delete;

    // Opens (creating it when missing) `path` for appending. False with `error` set when it
    // cannot be opened.
    bool Open(const std::string& path, std::string& error);
    // Appends the record; false when it could not be written in full (then, and for every later
    // call, Failed() is true and Error() says why).
    bool Append(std::string_view record);
    bool Failed() const { return _failed; }
    const std::string& Error() const { return _error; }

private:
    int _fd = -1;
    bool _regular = false;
    bool _failed = false;
    std::string _error;
};

}  // namespace platform
