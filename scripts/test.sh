#!/usr/bin/env bash
# Sets up, builds and runs every test (GUI tests run offscreen).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
cd "${QVT_BUILD_DIR:-$here/build}"
ctest --output-on-failure -j "${QVT_JOBS:-$(nproc)}" --timeout 300
