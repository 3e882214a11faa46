#!/usr/bin/env bash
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
# The web panel's window tests start the embedded Chromium, which is not built with the
# sanitizers; running it under them is not checked yet, so those tests run in the plain suite.
ctest --test-dir "$root/build-asan" --output-on-failure -j"$(nproc)" -E '^webpanel_window_test\.'

