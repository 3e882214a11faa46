#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building, running and testing Вербалон need, when any
# is missing. Safe to run again: with everything present it only checks and returns.
set -euo pipefail

packages=(
  cmake g++ ninja-build pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-translations-l10n
  qt6-webengine-dev libgl-dev
  libcurl4-openssl-dev
  libhunspell-dev hunspell-ru hunspell-en-us libmythes-dev mythes-ru
  libstemmer-dev
  lttoolbox-dev lttoolbox apertium-bel-rus
  apertium-rus-ukr fortunes-ru hunspell python3
  fonts-liberation
  libgtest-dev libbenchmark-dev hyperfine
  xvfb xauth libxcb1-dev
  clang libclang-rt-14-dev llvm
  dpkg-dev desktop-file-utils appstream lintian man-db mythes-en-us
  x11-utils x11-apps netpbm xdotool openbox
  dbus-daemon dbus-bin at-spi2-core python3-pyatspi
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
