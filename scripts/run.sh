#!/usr/bin/env bash
# Sets up, builds and starts the QVT programmer.  Only the program and the
# simulated controller are built here; scripts/test.sh builds the rest.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh" qvt vx863sim
exec "${QVT_BUILD_DIR:-$here/build}/qvt" "$@"
