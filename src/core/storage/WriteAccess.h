#pragma once
// Whether this process may change the data folder at all: the folder itself (a read-only
// mount, permissions) and each record file there (permissions, an immutable file).
#include <string>

#include "core/storage/Storage.h"

namespace velmora {

// Why the folder or one of its record files cannot be written; empty when all can.
std::string WhyNotWritable(Storage& storage);

}  // namespace velmora
