#pragma once
// The body signs file checked record by record: checksums, values in their lists, the
// header, each day and each symptom slot held once. Runs inside the caller's read session.
#include "core/check/IntegrityReport.h"
#include "core/storage/Storage.h"

namespace velmora {

void CheckSignsFile(Storage& storage, IntegrityReport& report);

}  // namespace velmora
