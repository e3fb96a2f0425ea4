#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer and the address and undefined
# behaviour sanitizers into build-fuzz/ (or $QVT_FUZZ_BUILD_DIR), then runs one
# target for the given number of seconds (default 600): the DAT file round trip
# from the golden DAT files (target "dat", the default), or the main listing
# or the option listings ("main_listing", "option_listings") from listings made
# by fuzz_seeds, or Import of option listings built from the input and written
# one of the ways they can be written ("option_import", from fuzz_seeds' inputs,
# among them those that write files of several listings), or the option-listing
# receive loops' record splitter ("option_record_splitter", from nothing), or
# the serial link's answer finder ("reply_scanner", from nothing).  Installs
# clang from Debian when it is missing; the ordinary build and the tests never
# need it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QVT_FUZZ_BUILD_DIR:-$here/build-fuzz}"
seconds="${1:-600}"
target="${2:-dat}"
"$here/scripts/setup.sh"
if ! command -v clang++ >/dev/null; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  # Debian's clang brings libFuzzer and the sanitizer runtimes with it.
  $sudo apt-get install -y -qq clang </dev/null
fi
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQVT_BUILD_FUZZ=ON -DQVT_BUILD_BENCH=OFF >/dev/null
if [ "$target" = dat ]; then
  cmake --build "$build" -j "${QVT_JOBS:-$(nproc)}" --target dat_round_trip_fuzz
  corpus="$build/dat-corpus"
  mkdir -p "$corpus"
  "$build/fuzz/dat_round_trip_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=60 -rss_limit_mb=4096 \
    -print_final_stats=1 "$corpus" "$here/tests/data"
  exit
fi
cmake --build "$build" -j "${QVT_JOBS:-$(nproc)}" --target "${target}_fuzz" fuzz_seeds
"$build/fuzz/fuzz_seeds" "$build/seeds"
corpus="$build/$target-corpus"
mkdir -p "$corpus"
# A target that starts from nothing has no seeds of its own.
seeds=()
if [ -d "$build/seeds/$target" ]; then seeds=("$build/seeds/$target"); fi
"$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len=49152 -timeout=60 -rss_limit_mb=4096 \
  -dict="$here/fuzz/$target.dict" -print_final_stats=1 "$corpus" "${seeds[@]}"
