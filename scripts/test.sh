#!/usr/bin/env bash
# Sets up the machine, builds everything with warnings as errors and runs all tests
# (core and GUI). The build folder is $VELMORA_BUILD_DIR, else build/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
build="${VELMORA_BUILD_DIR:-$here/build}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure --timeout 300 "$@"
# A full run also builds the fuzz targets and runs each briefly, so that the harnesses
# cannot rot (a run of chosen tests, with arguments, leaves them out).
if [ $# -eq 0 ]; then "$here/scripts/fuzz.sh" "${VELMORA_FUZZ_SECONDS:-30}"; fi
