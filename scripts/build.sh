#!/usr/bin/env bash
# Configures and builds into build/ (or $QVT_BUILD_DIR): the given CMake
# targets, or everything (tests and benchmarks too) when none is given.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QVT_BUILD_DIR:-$here/build}"
jobs="${QVT_JOBS:-$(nproc)}"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if (($#)); then
  cmake --build "$build" -j "$jobs" --target "$@"
else
  cmake --build "$build" -j "$jobs"
fi
