#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds a release build, prepares the working folder `workdir`
# with a synonym dictionary in data/Voc.txt, and starts Вербалон there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build-release" Release -DVERBALON_TESTS=OFF -DVERBALON_BENCH=OFF

work=${VERBALON_WORKDIR:-$root/workdir}
mkdir -p "$work/data"
# The program finds the dictionary by name without regard to case; never overwrite one.
if ! find "$work/data" -maxdepth 1 -iname 'voc.txt' | grep -q .; then
  "$root/build-release/tools/verbalon-mkdict" -o "$work/data/Voc.txt"
fi
cd "$work"
exec "$root/build-release/src/frame/verbalon"
