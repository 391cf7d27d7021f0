#pragma once
// Whether this process may change the data folder at all: the folder itself (a read-only
// mount, permissions) and each record file there (permissions, an immutable file); and
// whether it may read it now.
#include <string>

#include "core/storage/Storage.h"

namespace velmora {

// Why the folder or one of its record files cannot be written; empty when all can.
std::string WhyNotWritable(Storage& storage);

// Why nothing of the folder can be read now (an unfinished change that a read-only folder
// keeps from being undone, another program holding it too long); empty when it can.
std::string WhyNotReadable(Storage& storage);

}  // namespace velmora
