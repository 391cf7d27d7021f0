#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over the sources of src/ with the build's compile commands.
#   scripts/tidy.sh [FILE...]      (default: every .cpp under src/)
# The build folder is $VELMORA_BUILD_DIR, else build/; it is configured here if needed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELMORA_BUILD_DIR:-$here/build}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
# Moc and resource sources are generated; the build makes them before they are looked at.
cmake --build "$build" --target velmora_gui_autogen >/dev/null 2>&1 || true
if [ $# -gt 0 ]; then files=("$@"); else mapfile -t files < <(cd "$here" && git ls-files 'src/*.cpp'); fi
cd "$here"
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null
