#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that screen readers and accessibility-based tools can find and operate the program:
# starts the real program under Xvfb, in a private D-Bus session with the AT-SPI accessibility
# bus, with Qt's accessibility bridge on; then scripts/accessibility.py finds the main window,
# the panes "Левое окно" and "Правое окно", the counters and the main buttons by their
# accessible names, sets the left pane's text through AT-SPI and reads the new count from the
# counter, and presses "Синонимайзер" and finds the synonymizer's panes. The program must then
# end with exit code 0 on SIGTERM. Needs python3-pyatspi and at-spi2-core (scripts/setup.sh).
#   scripts/accessibility.sh BUILD_FOLDER
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: $0 BUILD_FOLDER}" && pwd)
program="$build/src/frame/verbalon"
[ -x "$program" ] || { echo "not built: $program" >&2; exit 1; }
# Debian's own Python, which has the AT-SPI bindings, whatever python3 comes first in PATH.
python=/usr/bin/python3

if [ -z "${VB_INSIDE_A11Y_SESSION:-}" ]; then
  for tool in dbus-run-session dbus-send xvfb-run "$python"; do
    command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/setup.sh" >&2; exit 1; }
  done
  "$python" -c 'import pyatspi' 2>/dev/null \
    || { echo "missing python3-pyatspi: run scripts/setup.sh" >&2; exit 1; }
  [ -x /usr/libexec/at-spi-bus-launcher ] \
    || { echo "missing at-spi2-core (at-spi-bus-launcher): run scripts/setup.sh" >&2; exit 1; }
  export VB_INSIDE_A11Y_SESSION=1
  # A runtime folder of its own, so that the accessibility bus's socket goes there and not
  # into the home folder.
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
  source "$root/scripts/desktop-session.sh"
  desktop_session "-screen 0 1280x1024x24" "$0" "$build"
  exit
fi
source "$root/scripts/desktop-session.sh"
start_accessibility_bus

work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/data"
printf '%s\r\n' ' большой | крупный | огромный ' ' текст | статья ' >"$work/data/Voc.txt"

cd "$work"
"$program" &
pid=$!

status=0
"$python" "$root/scripts/accessibility.py" "$pid" || status=$?

kill -TERM "$pid" 2>/dev/null || true
ended=0
wait "$pid" || ended=$?
pid=
if [ "$ended" -ne 0 ]; then
  echo "the program ended with code $ended on SIGTERM; expected 0" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "accessibility check failed" >&2
  exit "$status"
fi
echo "accessibility check passed; the program ended with 0"
