/*
 * Installs itself as the process-wide file seam on construction and puts the previous seam back on
 * destruction. Each pread and pwrite still goes through the base implementation. Those whose
 * descriptor's /proc link ends in "/diarym.db" are also logged as offset and requested-length
 * pairs.
 */
#pragma once
// Records the reads and writes that reach diarym.db while it lives.
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/storage/FileIo.h"

namespace velmora::test {

class DiarymIo : public FileIo {
public:
    DiarymIo() { previous_ = SetIo(this); }
    ~DiarymIo() override { SetIo(previous_); }
    DiarymIo(const DiarymIo&) = delete;
    DiarymIo& operator=(const DiarymIo&) = delete;
    ssize_t pread(int fd, void* buf, std::size_t len, off_t offset) override {
        if (isDiarym(fd)) reads.emplace_back(offset, len);
        return FileIo::pread(fd, buf, len, offset);
    }
    ssize_t pwrite(int fd, const void* buf, std::size_t len, off_t offset) override {
        if (isDiarym(fd)) writes.emplace_back(offset, len);
        return FileIo::pwrite(fd, buf, len, offset);
    }
    // Bytes asked for by the reads so far.
    std::size_t bytesRead() const {
        std::size_t all = 0;
        for (const auto& r : reads) all += r.second;
        return all;
    }
    // Pairs are kept in call order, and the length is the one asked for, not the count the call
    // returned.
    std::vector<std::pair<std::int64_t, std::size_t>> reads, writes;

private:
    static bool isDiarym(int fd) {
        char link[512];
        // readlink adds no terminator, so only the first n bytes are viewed; a link path of 512
        // bytes or more comes back cut short and may not match.
        const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link);
        return n > 0 && std::string_view(link, static_cast<std::size_t>(n)).ends_with("/diarym.db");
    }
    FileIo* previous_ = nullptr;
};

}  // namespace velmora::test
