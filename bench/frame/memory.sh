#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Resident memory after start-up: `verbalon` against a bare Qt Widgets program with one empty
# window, both started in turn under the same display. Each is read (VmRSS of /proc/PID/status)
# once its window is shown and a settling pause has passed, so that what the program does
# after its first paint is counted, then ended with SIGTERM.
# Usage: bench/frame/memory.sh <build folder> [working folder] [runs]
# The working folder is where `verbalon` starts (it reads data/Voc.txt there); without one, a
# temporary folder with the build's default dictionary (or a three-line one) is used.
# Without DISPLAY it runs under xvfb-run.
set -euo pipefail

build=$(cd "${1:?usage: $0 <build folder> [working folder] [runs]}" && pwd)
folder=${2:+$(cd "$2" && pwd)}
runs=${3:-3}
verbalon="$build/src/frame/verbalon"
bare="$build/bench/frame/bench_frame_bare_window"
for program in "$verbalon" "$bare"; do
    [ -x "$program" ] || { echo "not built: $program" >&2; exit 1; }
done
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$folder" "$runs"
fi
unset QT_QPA_PLATFORM

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -z "$folder" ]; then
    folder=$work
    mkdir "$work/data"
    if [ -f "$build/data/Voc.txt" ]; then
        cp "$build/data/Voc.txt" "$work/data/Voc.txt"
    else
        printf '%s\r\n' 'большой|крупный|огромный' 'быстрый|скорый' 'текст|статья' >"$work/data/Voc.txt"
    fi
fi

# rss_kb PROGRAM...: the resident set of the started program, in kB, 1.5 s after its first
# window is mapped.
rss_kb() {
    "$@" >/dev/null 2>&1 &
    local pid=$! shown=
    for _ in $(seq 1 300); do
        for id in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
            if xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -qw "$pid" \
                && xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then
                shown=1
            fi
        done
        [ -n "$shown" ] && break
        sleep 0.05
    done
    [ -n "$shown" ] || { echo "no window of $1 appeared" >&2; kill "$pid"; exit 1; }
    sleep 1.5
    awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"
    kill -TERM "$pid"
    wait "$pid" || true
}

cd "$folder"
dictionary=$(find data -maxdepth 1 -iname voc.txt 2>/dev/null | head -n 1)
echo "working folder $folder: dictionary ${dictionary:-none}$( [ -n "$dictionary" ] && wc -c <"$dictionary" | awk '{ printf " (%.1f MB)", $1 / 1048576 }')"
best_bare=0 best_verbalon=0
for _ in $(seq 1 "$runs"); do
    b=$(BARE_WINDOW_STAYS=1 rss_kb "$bare")
    v=$(rss_kb "$verbalon")
    # The smallest of the runs: the least disturbed by what else the machine does.
    if [ "$best_bare" -eq 0 ] || [ "$b" -lt "$best_bare" ]; then best_bare=$b; fi
    if [ "$best_verbalon" -eq 0 ] || [ "$v" -lt "$best_verbalon" ]; then best_verbalon=$v; fi
done
echo "bare Qt window  $((best_bare / 1024)) MB resident (least of $runs runs)"
echo "verbalon        $((best_verbalon / 1024)) MB resident"
awk -v v="$best_verbalon" -v b="$best_bare" 'BEGIN { printf "ratio verbalon / bare %.2f x\n", v / b }'
