#!/usr/bin/env bash
# Sets up the machine, builds the program and runs it.
# Usage: scripts/run.sh [--data-dir DIR]; the build folder is $VELMORA_BUILD_DIR, else build/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
build="${VELMORA_BUILD_DIR:-$here/build}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target velmora velmora-cli
if [ -x "$build/src/app/velmora" ]; then
  exec "$build/src/app/velmora" "$@"
fi
exec "$build/src/cli/velmora-cli" "$@" stats
