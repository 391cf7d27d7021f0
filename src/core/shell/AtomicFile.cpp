/*
 * Writes a file by way of a temporary sibling and a rename, and reads a whole file with plain
 * POSIX calls. Because the rename replaces the file in one step, a reader of the path sees either
 * the old or the new bytes.
 */
#include "core/shell/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace velmora {

std::string WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::random_device rd;
    // The hidden temporary sits in the same folder, so the rename stays on one file system. The
    // random suffix makes a clash between two writers unlikely.
    const std::filesystem::path tmp = dir / ("." + file.filename().string() + ".tmp" + std::to_string(rd() % 1000000));
    auto fail = [&](const char* what) {
        std::string reason = std::string("cannot ") + what + " " + file.string() + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return reason;
    };
    // The new file is created with mode 0600, so after the rename the file has that mode rather
    // than the old file's.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return std::string("cannot write ") + file.string() + ": " + std::strerror(errno);
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    // write may store fewer bytes than asked, so the loop goes on from where it stopped and
    // retries on EINTR. A zero return is reported as ENOSPC.
    while (left > 0) {
        ssize_t put = ::write(fd, p, left);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = ENOSPC;
            // errno is saved because close may change it, and fail reads it for the reason.
            int saved = errno;
            ::close(fd);
            errno = saved;
            return fail("write");
        }
        p += put;
        left -= static_cast<std::size_t>(put);
    }
    // The data is synced before the rename, so the name never points at bytes not yet on disk.
    if (::fsync(fd) != 0) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return fail("write");
    }
    if (::close(fd) != 0) return fail("write");
    if (::rename(tmp.c_str(), file.c_str()) != 0) return fail("replace");
    return {};
}

bool ReadWholeFile(const std::filesystem::path& file, std::string& out) {
    // Plain reads: a folder or an unreadable file is a false, never an exception.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string data;
    char buf[65536];
    for (;;) {
        // Reads in 64 KiB chunks until end of file; out is changed only on success.
        ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        data.append(buf, static_cast<std::size_t>(got));
    }
    ::close(fd);
    out = std::move(data);
    return true;
}

}  // namespace velmora
