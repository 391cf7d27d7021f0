#include "shell/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>

namespace velmora {

std::string WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::random_device rd;
    const std::filesystem::path tmp = dir / ("." + file.filename().string() + ".tmp" + std::to_string(rd() % 1000000));
    auto fail = [&](const char* what) {
        std::string reason = std::string("cannot ") + what + " " + file.string() + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return reason;
    };
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return std::string("cannot write ") + file.string() + ": " + std::strerror(errno);
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t put = ::write(fd, p, left);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = ENOSPC;
            int saved = errno;
            ::close(fd);
            errno = saved;
            return fail("write");
        }
        p += put;
        left -= static_cast<std::size_t>(put);
    }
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
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace velmora
