#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up: time from process start to the main window's first frame on the display, `verbalon`
# against a bare Qt Widgets program that shows one empty window, side by side under the same
# display. Both end as soon as the display has handled their first frame (vb::endOnFirstFrame).
# Builds nothing. Usage: bench/frame/startup.sh <build folder> [runs] [working folder]
# The working folder is where `verbalon` starts: it reads data/Voc.txt there at start-up. Without
# one, a temporary folder with a three-line dictionary is used. With the default dictionary:
#   mkdir -p /tmp/vb/data && build/tools/verbalon-mkdict -o /tmp/vb/data/Voc.txt
#   bench/frame/startup.sh build 20 /tmp/vb
# Without DISPLAY it runs under xvfb-run (the xcb platform); QT_QPA_PLATFORM=offscreen is honoured.
set -eu

self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")

build=$(cd "${1:?usage: $0 <build folder> [runs] [working folder]}" && pwd)
runs=${2:-20}
folder=${3:+$(cd "$3" && pwd)}
verbalon=${VERBALON:-"$build/src/frame/verbalon"} # another build of the program to compare
bare="$build/bench/frame/bench_frame_bare_window"
[ -x "$verbalon" ] || verbalon=$(find "$build" -name verbalon -type f -perm -u+x | head -n 1)
for program in "$verbalon" "$bare"; do
    [ -x "$program" ] || { echo "not built: $program" >&2; exit 1; }
done

# Both programs in one display session, so the display's own start-up is outside the timing.
# An X server resets itself whenever its last client leaves, and the next client waits for that
# reset: on a display of its own each run would also pay the previous run's reset (60 ms on a
# slow machine, the same for both programs, so the ratio would look better than it is). A
# user's display has other clients and never resets between two programs; -noreset does the
# same here.
if [ -z "${DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$self" "$build" "$runs" "$folder"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program reads data/Voc.txt from its working folder: a small dictionary, unless a folder
# is given; then the program is also timed with the small one, which shows what the given
# dictionary itself costs.
mkdir "$work/data"
printf '%s\r\n' 'большой|крупный|огромный' 'быстрый|скорый' 'текст|статья' >"$work/data/Voc.txt"
if [ -n "$folder" ]; then
    cd "$folder"
else
    cd "$work"
fi

mean_ms() { # program...: mean wall time of one run in milliseconds, after 3 warm-up runs
    i=0
    while [ $i -lt 3 ]; do "$@" >/dev/null 2>&1; i=$((i + 1)); done
    total=0
    i=0
    while [ $i -lt "$runs" ]; do
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s%N)
        total=$((total + end - start))
        i=$((i + 1))
    done
    echo $((total / runs / 1000)) | awk '{ printf "%.1f", $1 / 1000 }'
}

if command -v hyperfine >/dev/null 2>&1; then
    # Rounds of five runs of each program in turn, so that a change in the machine's load
    # while the benchmark runs meets both; the medians are over all runs.
    round=0
    while [ $((round * 5)) -lt "$runs" ]; do
        hyperfine --warmup 1 --runs 5 -N --export-json "$work/round$round.json" \
            -n bare "$bare" -n verbalon "env VERBALON_QUIT_AFTER_SHOW=1 $verbalon" \
            -n sized "env BARE_WINDOW_LIKE_MAIN=1 $bare" \
            ${folder:+-n small "env -C $work VERBALON_QUIT_AFTER_SHOW=1 $verbalon"} >/dev/null 2>&1
        round=$((round + 1))
    done
    set -- $(python3 - "$work"/round*.json <<'PY'
import json, statistics, sys
times = [[], [], [], []]
for name in sys.argv[1:]:
    for i, result in enumerate(json.load(open(name))['results']):
        times[i] += result['times']
print(' '.join('%.1f' % (statistics.median(t) * 1000) for t in times if t))
PY
)
    bare_ms=$1
    verbalon_ms=$2
    sized_ms=$3
    small_ms=${4:-}
    runs=$((round * 5))
else
    bare_ms=$(mean_ms "$bare")
    verbalon_ms=$(mean_ms env VERBALON_QUIT_AFTER_SHOW=1 "$verbalon")
    sized_ms=$(mean_ms env BARE_WINDOW_LIKE_MAIN=1 "$bare")
    small_ms=
    [ -z "$folder" ] || small_ms=$(mean_ms env -C "$work" VERBALON_QUIT_AFTER_SHOW=1 "$verbalon")
fi
echo "platform: ${QT_QPA_PLATFORM:-xcb} (DISPLAY=${DISPLAY:-none}), $runs runs each"
dictionary=$(find data -maxdepth 1 -iname voc.txt 2>/dev/null | head -n 1)
echo "working folder $(pwd): dictionary ${dictionary:-none}$( [ -n "$dictionary" ] && wc -lc <"$dictionary" | awk '{ printf " (%d lines, %.1f MB)", $1, $2 / 1048576 }')"
echo "bare Qt window  $bare_ms ms (median; mean without hyperfine)"
echo "verbalon        $verbalon_ms ms"
awk -v v="$verbalon_ms" -v b="$bare_ms" 'BEGIN { printf "ratio verbalon / bare %.2f x (goal <= 1.5 with a small dictionary, <= 1.3 with the default one)\n", v / b }'
# For comparison only: the same bare program with the main window's size and one line of text,
# what that size and a first text cost any program.
awk -v s="$sized_ms" -v b="$bare_ms" -v v="$verbalon_ms" 'BEGIN { printf "bare window of the main window'"'"'s size with a line of text %.1f ms: %.2f x the bare window; verbalon %.2f x it\n", s, s / b, v / s }'
if [ -n "$small_ms" ]; then
    awk -v v="$verbalon_ms" -v m="$small_ms" -v b="$bare_ms" 'BEGIN { printf "verbalon with a three-line dictionary %.1f ms (%.2f x the bare window): the given dictionary costs %.2f x that\n", m, m / b, v / m }'
fi
