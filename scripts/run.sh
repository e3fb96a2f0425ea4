#!/usr/bin/env bash
# Sets up, builds and starts the QVT programmer.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
exec "${QVT_BUILD_DIR:-$here/build}/qvt" "$@"
