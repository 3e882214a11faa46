#!/usr/bin/env bash
# The default dictionary on real Russian prose: how much one pass changes, whether what it
# puts in agrees in form with what it replaces, and whether Hunspell knows it. Prints the
# three figures for the dictionary of dictionary forms (--lemmas) and for the one with word
# forms, and how long verbalon-mkdict takes for each.
#   bench/synonymizer/forms_figures.sh BUILD_FOLDER [KILOBYTES]
# The prose: the first KILOBYTES (100) of Debian's Russian fortunes (fortunes-ru), quotations
# and stories as people wrote them. The judge of forms is Apertium's rus-ukr Russian analyser
# (apertium-rus-ukr), other data than the bel-rus generator the dictionary is built with.
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_FOLDER [KILOBYTES]}" && pwd)
kilobytes=${2:-100}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fortunes=/usr/share/games/fortunes/ru
judge=/usr/share/apertium/apertium-rus-ukr/rus-ukr.automorf.bin
for needed in "$fortunes" "$judge" /usr/share/hunspell/ru_RU.dic; do
  [ -e "$needed" ] || { echo "missing $needed (scripts/setup.sh installs it)" >&2; exit 1; }
done

# The fortunes without their separators ("%") and signatures ("-- author"), in file order,
# whole lines up to the size asked for.
find "$fortunes" -maxdepth 1 -type f ! -name '*.dat' ! -name '*.u8' | LC_ALL=C sort | xargs cat \
  | grep -v -e '^%$' -e '^[[:space:]]*--' \
  | LC_ALL=C awk -v limit=$((kilobytes * 1024)) '{ n += length($0) + 1; if (n <= limit) print }' \
  > "$work/prose.txt"

for kind in lemmas forms; do
  options=()
  [ "$kind" = lemmas ] && options=(--lemmas)
  start=$(date +%s.%N)
  "$build/tools/verbalon-mkdict" "${options[@]}" -o "$work/$kind.txt"
  end=$(date +%s.%N)
  "$build/tools/verbalon-synonymize" --dictionary "$work/$kind.txt" "$work/prose.txt" > "$work/$kind.out"
  printf '%s: verbalon-mkdict %.2f s, %s lines, %s bytes\n' "$kind" "$(echo "$end - $start" | bc)" \
    "$(wc -l < "$work/$kind.txt")" "$(wc -c < "$work/$kind.txt")"
  python3 "$here/forms_figures.py" "$work/prose.txt" "$work/$kind.out" "$judge"
done
