#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds into a folder: scripts/build.sh BUILD_DIR BUILD_TYPE [cmake options...]
set -euo pipefail
dir=$1 type=$2
shift 2
cmake -S "$(dirname "$0")/.." -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
