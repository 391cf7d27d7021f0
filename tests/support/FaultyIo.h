#pragma once
// A file-system seam that fails or stops the k-th call that changes or syncs a file
// (write, sync, truncate, rename, unlink). "Stop" is a process killed at that moment:
// that call and every later one do nothing. "Fail" is an I/O error of that one call.
#include <cerrno>

#include "core/storage/FileIo.h"

namespace velmora::test {

class FaultyIo : public FileIo {
public:
    enum class Mode { Count, Stop, Fail };
    FaultyIo(Mode mode = Mode::Count, int at = 0, int err = EIO) : mode_(mode), at_(at), err_(err) {
        previous_ = SetIo(this);
    }
    ~FaultyIo() override { SetIo(previous_); }
    FaultyIo(const FaultyIo&) = delete;
    FaultyIo& operator=(const FaultyIo&) = delete;

    int calls() const { return calls_; }
    bool stopped() const { return stopped_; }

    ssize_t pwrite(int fd, const void* buf, std::size_t len, off_t offset) override {
        if (!pass()) return -1;
        return FileIo::pwrite(fd, buf, len, offset);
    }
    int fsync(int fd) override { return pass() ? FileIo::fsync(fd) : -1; }
    int ftruncate(int fd, off_t length) override { return pass() ? FileIo::ftruncate(fd, length) : -1; }
    int rename(const char* from, const char* to) override { return pass() ? FileIo::rename(from, to) : -1; }
    int unlink(const char* path) override { return pass() ? FileIo::unlink(path) : -1; }
    int link(const char* from, const char* to) override { return pass() ? FileIo::link(from, to) : -1; }

private:
    bool pass() {
        ++calls_;
        if (mode_ == Mode::Stop && calls_ >= at_) stopped_ = true;
        if (stopped_ || (mode_ == Mode::Fail && calls_ == at_)) {
            errno = err_;
            return false;
        }
        return true;
    }

    Mode mode_;
    int at_;
    int err_;
    int calls_ = 0;
    bool stopped_ = false;
    FileIo* previous_ = nullptr;
};

}  // namespace velmora::test
