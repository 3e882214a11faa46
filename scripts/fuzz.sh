#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the libFuzzer targets (clang, with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each from its seed corpus for FUZZ_SECONDS seconds
# (60 unless set): scripts/fuzz.sh [TARGET...]   (targets: textcodec dictionary pass thesaurus session)
# New inputs the fuzzer finds go to build-fuzz/corpus/, never into the repository; a crash
# leaves its input in build-fuzz/crashes/ and ends the script with an error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(textcodec dictionary pass thesaurus session)
bash "$root/scripts/setup.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVERBALON_FUZZ=ON -DVERBALON_BENCH=OFF >/dev/null
cmake --build "$root/build-fuzz" -j"$(nproc)" --target $(printf 'fuzz_%s ' "${targets[@]}")
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for t in "${targets[@]}"; do
  corpus="$root/build-fuzz/corpus/$t"
  crashes="$root/build-fuzz/crashes/$t"
  mkdir -p "$corpus" "$crashes"
  echo "== fuzz_$t for $seconds s"
  "$root/build-fuzz/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" "$root/tests/fuzz/corpus/$t" 2>&1 | tail -n 12
  status=${PIPESTATUS[0]}
  if [ "$status" -ne 0 ]; then
    echo "fuzz_$t failed; the input is in $crashes" >&2
    exit "$status"
  fi
done
