#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need,
# but only those that are missing, so repeated runs cost nothing.
set -euo pipefail

PACKAGES=(
  # toolchain and test frameworks
  build-essential cmake ninja-build pkg-config clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  # a test that hangs prints every thread's stack before it fails
  gdb
  # fuzz targets (libFuzzer comes with clang's runtime libraries)
  clang libclang-rt-14-dev
  # analysis engine and audio files
  libfftw3-dev libsndfile1-dev libsamplerate0-dev
  # capture, mixer, reference tone
  librtaudio-dev libasound2-dev libasound2-plugins libpulse-dev libfluidsynth-dev timgm6mb-soundfont
  pulseaudio pulseaudio-utils
  # Qt, skin fonts, screenshots
  qt6-base-dev qt6-base-dev-tools
  fonts-dejavu-core fonts-nanum fonts-vlgothic
  xvfb xauth imagemagick xdotool
  # installing and packaging: desktop and AppStream checks, .deb building, help opening
  desktop-file-utils appstream dpkg-dev file xdg-utils
  # the window's screen-saver hold-off is tested on a private session bus
  dbus-daemon
  # accuracy bench: corpus, peer detectors, rendered instruments, plot
  python3-numpy python3-matplotlib python3-aubio libaubio-dev liblingot-dev fluidsynth
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
