#pragma once
// A clock that tells the time it is given, for tests.
#include "core/keys/KeyStore.h"

namespace velmora::test {

inline Clock FixedClock(DateTime t) {
    return [t] { return t; };
}

}  // namespace velmora::test
