#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The default dictionary on real Russian prose: how much one pass changes, whether what it
# puts in agrees in form with what it replaces, and whether Hunspell knows it. Prints the
# three figures for the dictionary of dictionary forms (--lemmas) and for the one with word
# forms, and how long verbalon-mkdict takes for each.
#   bench/synonymizer/forms_figures.sh BUILD_FOLDER [KILOBYTES] [SEEDS]
# The figures are of SEEDS (5) passes, each from another seed (0, 1, ...), taken together, so
# that they depend less on the draws of one pass.
# The prose: the first KILOBYTES (100) of Debian's Russian fortunes (fortunes-ru), quotations
# and stories as people wrote them. The judge of forms is Apertium's rus-ukr Russian analyser
# (apertium-rus-ukr), other data than the bel-rus generator the dictionary is built with.
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_FOLDER [KILOBYTES]}" && pwd)
kilobytes=${2:-100}
seeds=${3:-5}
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
  start=$(date +%s%N)
  "$build/tools/verbalon-mkdict" "${options[@]}" -o "$work/$kind.txt"
  end=$(date +%s%N)
  results=()
  for ((seed = 0; seed < seeds; seed++)); do
    "$build/tools/verbalon-synonymize" --dictionary "$work/$kind.txt" --seed "$seed" "$work/prose.txt" > "$work/$kind.$seed.out"
    results+=("$work/$kind.$seed.out")
  done
  printf '%s: verbalon-mkdict %d ms, %s lines, %s bytes; %d passes\n' "$kind" $(((end - start) / 1000000)) \
    "$(wc -l < "$work/$kind.txt")" "$(wc -c < "$work/$kind.txt")" "$seeds"
  python3 "$here/forms_figures.py" "$work/prose.txt" "$(IFS=,; echo "${results[*]}")" "$judge"
done
