#pragma once
// The programs' memory holds the vault's key and the opened pages: no core dump of it is
// written, and other processes of the same user may not attach to it.
namespace velmora {

// Turns core dumps off for this process (RLIMIT_CORE 0, not dumpable); false when the
// system refused either.
bool DisableCoreDumps();

}  // namespace velmora
