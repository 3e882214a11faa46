#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks what the user sees of every window: starts the real program under Xvfb, opens each of
# its windows, menus and dialogs in turn with the mouse and the keyboard, and compares what the
# screen shows at the window's place (the X server's screen memory, Xvfb -fbdir) with the
# window's own content (xwd -id); they must agree, and no window may be one flat colour
# (scripts/screen.py). Runs twice: without a window manager, and under openbox, which
# reparents windows into frames of its own. Captures go to OUTPUT_FOLDER/none and
# OUTPUT_FOLDER/openbox (default BUILD_FOLDER/screen); a failing window's are also printed.
#   scripts/screen.sh BUILD_FOLDER [OUTPUT_FOLDER]
#
# The screen is read from the server's memory rather than with `xwd -root`: Qt gives its
# windows a colormap of their own, so xwd reads the root window region by region through its
# several-visuals path, which shows a window that lies over another of the program's windows
# as black although the screen shows it painted.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: $0 BUILD_FOLDER [OUTPUT_FOLDER]}" && pwd)
out=${2:-$build/screen}
program="$build/src/frame/verbalon"
xwindow="$build/tests/screen/vb_xwindow"
python=/usr/bin/python3
for f in "$program" "$xwindow"; do
  [ -x "$f" ] || { echo "not built: $f" >&2; exit 1; }
done
source "$root/scripts/desktop-session.sh"

if [ -z "${VB_SCREEN_MANAGER:-}" ]; then
  for tool in dbus-run-session xvfb-run xdotool xwd xwdtopnm pnmcut pnmtopng openbox "$python"; do
    command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/setup.sh" >&2; exit 1; }
  done
  status=0
  for manager in none openbox; do
    echo "== what the screen shows, window manager: $manager"
    memory=$(mktemp -d)
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    mkdir -p "$out/$manager"
    VB_SCREEN_MANAGER=$manager VB_SCREEN_MEMORY=$memory/Xvfb_screen0 \
      desktop_session "-screen 0 1600x1200x24 -fbdir $memory" "$0" "$build" "$out/$manager" || status=1
    rm -rf "$memory" "$XDG_RUNTIME_DIR"
  done
  exit "$status"
fi

start_accessibility_bus

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

if [ "$VB_SCREEN_MANAGER" = openbox ]; then
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  # The manager is ready once it has named itself on the root window.
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
fi

mkdir "$work/data"
printf '%s\r\n' ' большой | крупный | огромный ' ' текст | статья ' >"$work/data/Voc.txt"
cat >"$work/source.txt" <<'TEXT'
Большой дом стоит у реки, и каждое утро старый рыбак выходит к воде.
TEXT
# The first word has synonyms in the thesaurus; "превет" is misspelled.
cat >"$work/rewrite.txt" <<'TEXT'
Большой дом у реки: превет каждое утро рыбак выходит к воде.
TEXT
cd "$work"
"$program" source.txt rewrite.txt &
program_pid=$!
pids+=("$program_pid")

status=0
"$python" "$root/scripts/screen.py" "$program_pid" "$VB_SCREEN_MEMORY" "$out" "$xwindow" || status=$?
if ! kill -0 "$program_pid" 2>/dev/null; then
  echo "the program ended during the check" >&2
  exit 1
fi
exit "$status"
