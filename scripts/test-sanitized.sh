#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (any undefined behaviour ends the test that ran into it), and
# runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
CC=clang CXX=clang++ bash "$root/scripts/build.sh" "$root/build-asan" RelWithDebInfo \
  -DVERBALON_SANITIZE=ON -DVERBALON_BENCH=OFF
export QT_QPA_PLATFORM=offscreen
# Leaks are not checked: the toolkit keeps caches for the life of the process.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The embedded browser (Chromium inside Qt's web engine, not built with the sanitizers) frees
# some of its own objects with a size other than the one it allocated them with; its tests run
# with that one check off, everything else as above.
web='^webpanel_(window|module)_test\.'
ctest --test-dir "$root/build-asan" --output-on-failure -j"$(nproc)" -E "$web"
ASAN_OPTIONS=$ASAN_OPTIONS:new_delete_type_mismatch=0 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j"$(nproc)" -R "$web"
