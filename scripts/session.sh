#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that the panes survive a kill -9: starts the real program under Xvfb in a fresh working
# folder, types Russian text (with a no-break space) into the left pane with xdotool, waits a
# moment, kills the program with SIGKILL, and checks that data/session.txt holds the text. Then
# starts it again, types more where the caret was left, waits, kills it again: the session must
# then hold both pieces in order, which it only can if the second run was filled from the first
# run's session with its caret. A capture of the screen after the restore goes to
# OUTPUT_FOLDER/restored.png (default BUILD_FOLDER/session).
#   scripts/session.sh BUILD_FOLDER [OUTPUT_FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: $0 BUILD_FOLDER [OUTPUT_FOLDER]}" && pwd)
out=${2:-$build/session}
program="$build/src/frame/verbalon"
[ -x "$program" ] || { echo "not built: $program" >&2; exit 1; }

if [ -z "${VB_INSIDE_SESSION_CHECK:-}" ]; then
  for tool in xvfb-run xdotool xwd xwdtopnm pnmtopng; do
    command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/setup.sh" >&2; exit 1; }
  done
  mkdir -p "$out"
  VB_INSIDE_SESSION_CHECK=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$out"
  exit
fi
unset QT_QPA_PLATFORM
export LC_ALL=C.UTF-8

work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/data"
printf '%s\r\n' ' большой | крупный | огромный ' >"$work/data/Voc.txt"
cd "$work"

# Starts the program and waits for its main window; the left pane has the focus.
start() {
  "$program" &
  pid=$!
  window=$(xdotool search --sync --onlyvisible --pid "$pid" --name 'Вербалон' | head -n 1)
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 1
}
# Kills the program as a crash or a power cut would.
crash() {
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
}
# The left pane's text in the session file, as the program wrote it.
left_text() {
  /usr/bin/python3 - data/session.txt <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
head, _, rest = data.partition(b'\n\n')
fields = dict(l.split(b': ', 1) for l in head.split(b'\n')[1:] if b': ' in l)
sys.stdout.write(rest[:int(fields[b'left.bytes'])].decode('utf-8'))
PY
}

status=0
first='Первый текст'$'\u00a0''рерайта'
start
# Keys 120 ms apart: a Qt program on a busy machine has been seen to lose some of the letters
# xdotool types 30 ms apart (a bare Qt text field as well, while xev got every key), which
# would fail this check for a reason outside the program.
xdotool type --delay 120 "$first"
sleep 3
crash
if [ ! -f data/session.txt ]; then
  echo "FAIL: no session was kept after typing and a kill -9" >&2
  exit 1
fi
got=$(left_text)
if [ "$got" != "$first" ]; then
  echo "FAIL: after a kill -9 the session holds '$got', typed '$first'" >&2
  status=1
fi

start
xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out/restored.png"
xdotool type --delay 120 ' и второй'
sleep 3
crash
got=$(left_text)
if [ "$got" != "$first и второй" ]; then
  echo "FAIL: after a restore, typing and a kill -9 the session holds '$got'" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "session kept through kill -9 and restored: OK (screen: $out/restored.png)"
exit "$status"
