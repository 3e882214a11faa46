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
# Random user actions on the whole program (tests/monkey): a fixed seed, then one from the
# clock, printed by the program. A failure prints the seed and the last actions and leaves the
# list beside; `verbalon-monkey --replay FILE --shrink` cuts it down to a case for
# tests/monkey/cases. The sanitizers slow the program several times over, and the first
# "Тезаурус" loads the morphology module (8.6 s seen here under ASan): the runs here allow the
# event loop 15 s without turning; the plain build's runs hold it to the program's 2 s.
monkey=$root/build-asan/tests/monkey/verbalon-monkey
(cd "$root/build-asan" && "$monkey" --seed 20261218 --actions 5000 --answer-limit-ms 15000)
(cd "$root/build-asan" && "$monkey" --seed "$(date +%s%N)" --actions 5000 --answer-limit-ms 15000)
