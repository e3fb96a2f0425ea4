#!/usr/bin/env bash
# Installs whatever the build and the tests need and is not yet on this Debian
# machine.  Non-interactive; uses sudo only when not already root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-serialport-dev qt6-multimedia-dev qt6-qpa-plugins libxcb1-dev
  libsndfile1-dev libsamplerate0-dev
  # Access lists: the library a save keeps them with, and getfacl/setfacl for its tests.
  libacl1-dev acl
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  multimon-ng sox
  # A sound server of the tests' own (with a null output), its client tools
  # and recorder, for the tests of a sound server that stops answering.
  pulseaudio pulseaudio-utils
  # A real X server and small window managers, for the tests of window frames,
  # and a stand-in for the user's mouse on them.
  xvfb openbox fluxbox icewm xdotool
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi
