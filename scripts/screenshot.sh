#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program under Xvfb with a short Russian text in each pane, checks that its
# main window appears with its title and client size, takes a screenshot of it, and ends the
# program with SIGTERM, which must end it with exit code 0; then checks that the start-up
# benchmark's measuring aid ends the program by itself on this display. A smoke test in CI, and
# the source of the README's picture:
#   scripts/screenshot.sh BUILD_FOLDER [OUTPUT.png]   (default output: docs/screenshot.png)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: $0 BUILD_FOLDER [OUTPUT.png]}" && pwd)
out=${2:-$root/docs/screenshot.png}
case $out in /*) ;; *) out=$PWD/$out ;; esac
program="$build/src/frame/verbalon"
[ -x "$program" ] || { echo "not built: $program" >&2; exit 1; }

if [ -z "${VB_INSIDE_XVFB:-}" ]; then
  export VB_INSIDE_XVFB=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$out"
fi
unset QT_QPA_PLATFORM

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"
if [ -f "$build/data/Voc.txt" ]; then
  cp "$build/data/Voc.txt" "$work/data/Voc.txt"
else
  printf '%s\r\n' ' большой | крупный | огромный ' ' текст | статья ' >"$work/data/Voc.txt"
fi
cat >"$work/source.txt" <<'TEXT'
Вербалон помогает тем, кто переписывает тексты: исходный текст стоит слева, рерайт — справа.

Счётчики под окнами показывают число знаков без пробелов, а синонимайзер заменяет слова по словарю.
TEXT
cat >"$work/rewrite.txt" <<'TEXT'
Вербалон выручает тех, кто пишет рерайт: оригинал находится слева, новая статья — справа.

Под каждым окном виден счётчик символов без пробелов; синонимайзер подбирает замены из словаря.
TEXT

cd "$work"
"$program" source.txt rewrite.txt &
pid=$!

title="Вербалон 2.0.1"
window=
for _ in $(seq 1 200); do
  for id in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
    if xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -qw "$pid" \
       && xprop -id "$id" _NET_WM_NAME 2>/dev/null | grep -qF "\"$title\"" \
       && xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then
      window=$id
    fi
  done
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "the program ended before showing its window" >&2; exit 1; }
  sleep 0.1
done
[ -n "$window" ] || { echo "no window titled \"$title\" appeared" >&2; kill "$pid"; exit 1; }

# The client area is 1064 × 801 below the menu bar, so the window is that wide and that much
# taller than 801 as the menu bar is high.
width=$(xwininfo -id "$window" | awk '/^ +Width:/ {print $2}')
height=$(xwininfo -id "$window" | awk '/^ +Height:/ {print $2}')
if [ "$width" -ne 1064 ] || [ "$height" -le 801 ] || [ "$height" -gt $((801 + 40)) ]; then
  echo "main window is ${width} × ${height}; expected 1064 wide and 801 high below a menu bar" >&2
  kill "$pid"
  exit 1
fi
sleep 1 # the first paint of every control
mkdir -p "$(dirname "$out")"
xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng >"$out"

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
if [ "$status" -ne 0 ]; then
  echo "the program ended with code $status on SIGTERM; expected 0" >&2
  exit 1
fi
# The start-up benchmark's measuring aid ends the program by itself once its first frame is on
# this display (a request answered by the display), with 0.
status=0
(cd "$work" && VERBALON_QUIT_AFTER_SHOW=1 timeout 60 "$program") || status=$?
if [ "$status" -ne 0 ]; then
  echo "with VERBALON_QUIT_AFTER_SHOW=1 the program ended with code $status; expected 0 after its first frame" >&2
  exit 1
fi
echo "main window \"$title\" at 1064 × 801 below its menu bar; screenshot in $out; ended with 0"
