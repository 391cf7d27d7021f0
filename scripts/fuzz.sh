#!/usr/bin/env bash
# Builds the fuzz targets (clang, ASan and UBSan over the core) and runs each for a while:
#   scripts/fuzz.sh [SECONDS]     (default 30 each; CI runs this through scripts/test.sh)
# The build folder is $VELMORA_FUZZ_BUILD_DIR, else build-fuzz/. Corpora grow in
# <build>/corpus/<target>; a crash leaves its input there as crash-* and fails the run.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-30}"
build="${VELMORA_FUZZ_BUILD_DIR:-$here/build-fuzz}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON \
  -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
status=0
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  echo "fuzz: $name for ${seconds}s"
  if ! (cd "$corpus" && "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "$corpus" 2>"$build/$name.log"); then
    tail -40 "$build/$name.log" >&2
    echo "fuzz: $name failed (log: $build/$name.log)" >&2
    status=1
  else
    grep -E '^stat::(number_of_executed_units|new_units_added)|cov:' "$build/$name.log" | tail -3
  fi
done
exit $status
