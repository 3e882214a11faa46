#!/bin/sh
# Start-up: time from process start to the main window's first paint, `verbalon` against a bare
# Qt Widgets program that shows one empty window, side by side under the same display.
# Builds nothing. Usage: bench/frame/startup.sh <build folder> [runs]
# Without DISPLAY it runs under xvfb-run (the xcb platform); QT_QPA_PLATFORM=offscreen is honoured.
set -eu

self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")

build=$(cd "${1:?usage: $0 <build folder> [runs]}" && pwd)
runs=${2:-20}
verbalon="$build/src/frame/verbalon"
bare="$build/bench/frame/bench_frame_bare_window"
[ -x "$verbalon" ] || verbalon=$(find "$build" -name verbalon -type f -perm -u+x | head -n 1)
for program in "$verbalon" "$bare"; do
    [ -x "$program" ] || { echo "not built: $program" >&2; exit 1; }
done

# The program reads data/Voc.txt from its working folder: a small dictionary will do.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"
printf '%s\r\n' 'большой|крупный|огромный' 'быстрый|скорый' 'текст|статья' >"$work/data/Voc.txt"
cd "$work"


# Both programs in one display session, so the display's own start-up is outside the timing.
if [ -z "${DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
    exec xvfb-run -a "$self" "$build" "$runs"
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
    hyperfine --warmup 3 --runs "$runs" -N --export-json "$work/times.json" \
        -n bare "$bare" -n verbalon "env VERBALON_QUIT_AFTER_SHOW=1 $verbalon" >&2
    bare_ms=$(python3 -c "import json,sys; r=json.load(open(sys.argv[1]))['results']; print('%.1f' % (r[0]['mean']*1000))" "$work/times.json")
    verbalon_ms=$(python3 -c "import json,sys; r=json.load(open(sys.argv[1]))['results']; print('%.1f' % (r[1]['mean']*1000))" "$work/times.json")
else
    bare_ms=$(mean_ms "$bare")
    verbalon_ms=$(mean_ms env VERBALON_QUIT_AFTER_SHOW=1 "$verbalon")
fi
echo "platform: ${QT_QPA_PLATFORM:-xcb} (DISPLAY=${DISPLAY:-none}), $runs runs each"
echo "bare Qt window  $bare_ms ms"
echo "verbalon        $verbalon_ms ms"
awk -v v="$verbalon_ms" -v b="$bare_ms" 'BEGIN { printf "ratio verbalon / bare %.2f x (goal <= 1.5)\n", v / b }'
