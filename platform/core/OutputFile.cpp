#include "platform/core/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Writes every byte, going on after short writes and interrupted calls.
bool WriteAll(int fd, std::string_view bytes, std::string& error) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            return false;
        }
        if (n == 0) {
            error = "nothing more could be written";
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool CloseChecked(int fd, std::string& error) {
    if (::close(fd) != 0 && errno != EINTR) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

bool IsSpecialPath(const std::string& path) {
    return path.rfind("/dev/", 0) == 0 || path.rfind("/proc/", 0) == 0;
}

bool WriteInPlace(const std::string& path, std::string_view bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    const bool written = WriteAll(fd, bytes, error);
    std::string closeError;
    const bool closed = CloseChecked(fd, closeError);
    if (written && !closed) error = closeError;
    return written && closed;
}

}  // namespace

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
        error = "it is a folder";
        return false;
    }
    if ((exists && !S_ISREG(info.st_mode)) || IsSpecialPath(path)) {
        return WriteInPlace(path, bytes, error);
    }
    // A link is followed to the file it names, so the link itself survives the rename.
    std::string target = path;
    struct stat link {};
    if (exists && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved)) target = resolved;
    } else if (!exists && ::lstat(path.c_str(), &link) == 0) {
        // A link to nothing yet: writing through it creates what it names.
        return WriteInPlace(path, bytes, error);
    }

    const std::string temp = target + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // The new file keeps the old one's permissions.
    if (exists) (void)::fchmod(fd, info.st_mode & 07777);
    // Flushed before the rename, so a crash right after cannot leave an empty file in place.
    bool ok = WriteAll(fd, bytes, error);
    if (ok && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        error = std::strerror(errno);
        ok = false;
    }
    std::string closeError;
    if (!CloseChecked(fd, closeError) && ok) {
        error = closeError;
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        error = std::strerror(errno);
        ok = false;
    }
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

RecordAppender::~RecordAppender() {
    if (_fd >= 0) ::close(_fd);
}

bool RecordAppender::Open(const std::string& path, std::string& error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        error = "it is a folder";
        return false;
    }
    _fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
    if (_fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    _regular = ::fstat(_fd, &info) == 0 && S_ISREG(info.st_mode);
    return true;
}

bool RecordAppender::Append(std::string_view record) {
    if (_failed || _fd < 0) return false;
    off_t before = 0;
    if (_regular) {
        struct stat info {};
        if (::fstat(_fd, &info) == 0) before = info.st_size;
    }
    if (WriteAll(_fd, record, _error)) return true;
    _failed = true;
    // A part of the record may have reached the file: it is taken back.
    if (_regular && ::ftruncate(_fd, before) != 0) _error += " (a part of the record is left)";
    return false;
}

}  // namespace platform
