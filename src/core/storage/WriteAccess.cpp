#include "core/storage/WriteAccess.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velmora {

std::string WhyNotReadable(Storage& storage) {
    ReadSession session(storage.folder());
    return session.ok() ? std::string() : storage.folder().error();
}

std::string WhyNotWritable(Storage& storage) {
    if (storage.folder().readOnly()) return storage.folder().readOnlyReason();
    for (const char* name : {"diarym.db", "diaryr.db", "eventsr.db", "notem.db"}) {
        const std::filesystem::path path = storage.file(name);
        // A missing file is made on the first write; one that is there must take writes.
        if (::access(path.c_str(), F_OK) != 0) continue;
        if (::access(path.c_str(), W_OK) != 0)
            return "The data file " + path.string() + " is read-only (" + std::strerror(errno) + ").";
    }
    return {};
}

}  // namespace velmora
