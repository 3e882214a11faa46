#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up with two 1 MB panes: `verbalon` filling them from the kept session (data/session.txt)
# against the same program loading the same two texts from files named on its command line,
# each timed from process start to the main window's first frame on the display
# (VERBALON_QUIT_AFTER_SHOW=1, as bench/frame/startup.sh). Rounds of five runs of each in turn
# (hyperfine), medians. Goal: the session ≤ 1.2 × the files.
# Usage: bench/session/startup.sh <build folder> [runs]
set -eu
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
build=$(cd "${1:?usage: $0 <build folder> [runs]}" && pwd)
runs=${2:-20}
verbalon="$build/src/frame/verbalon"
[ -x "$verbalon" ] || { echo "not built: $verbalon" >&2; exit 1; }
if [ -z "${DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$self" "$build" "$runs"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/session/data" "$work/files/data"
for d in session files; do
    printf '%s\r\n' 'большой|крупный|огромный' 'текст|статья' >"$work/$d/data/Voc.txt"
done
# Two 1 MB texts of Russian words, and a session holding exactly them.
python3 - "$work" <<'PY'
import random, sys
work = sys.argv[1]
words = "синоним текст рерайт статья слово проверка орфография пример предложение и в на который словарь замена the and".split()
texts = []
for seed in (1, 2):
    r = random.Random(seed)
    lines, size = [], 0
    while size < 1024 * 1024:
        line = " ".join(r.choice(words) for _ in range(10))
        lines.append(line)
        size += len(line.encode()) + 2
    texts.append("\n".join(lines))
for i, t in enumerate(texts):
    open(f"{work}/files/pane{i}.txt", "wb").write(t.replace("\n", "\r\n").encode())
b = [t.encode() for t in texts]
head = "Verbalon session 1\n"
for side, data in zip(("left", "right"), b):
    head += f"{side}.file: \n{side}.selection: 0 0\n{side}.scroll: 0\n{side}.bytes: {len(data)}\n"
open(f"{work}/session/data/session.txt", "wb").write(head.encode() + b"\n" + b[0] + b"\n" + b[1] + b"\nend\n")
PY
round=0
while [ $((round * 5)) -lt "$runs" ]; do
    hyperfine --warmup 1 --runs 5 -N --export-json "$work/round$round.json" \
        -n files "env -C $work/files VERBALON_QUIT_AFTER_SHOW=1 $verbalon pane0.txt pane1.txt" \
        -n session "env -C $work/session VERBALON_QUIT_AFTER_SHOW=1 $verbalon" >/dev/null 2>&1
    round=$((round + 1))
done
python3 - "$work"/round*.json <<'PY'
import json, statistics, sys
times = [[], []]
for name in sys.argv[1:]:
    for i, result in enumerate(json.load(open(name))['results']):
        times[i] += result['times']
files, session = (statistics.median(t) * 1000 for t in times)
print(f"start-up to the first frame with two 1 MB panes, {len(times[0])} runs each (medians)")
print(f"  baseline, two files on the command line  {files:8.1f} ms")
print(f"  from the kept session                    {session:8.1f} ms")
print(f"  ratio {session / files:.3f} x (goal <= 1.2)")
PY
