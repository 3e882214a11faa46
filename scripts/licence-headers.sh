#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every file of the repository that is source (code, build files, scripts, layouts,
# documentation, manual pages) opens with its licence: one SPDX-License-Identifier line, first
# or right after a "#!" or "<?xml" line, in the comment form of its kind. Data that cannot hold
# a comment (images, test inputs, the changelog and the copyright file, which says the licence
# of everything) is left out by name; a file of a kind this script does not know fails, so that
# a new kind gets its rule here.
#   scripts/licence-headers.sh
set -euo pipefail
cd "$(dirname "$0")/.."
gpl='SPDX-License-Identifier: GPL-3.0-or-later'
missing=()
while IFS= read -r -d '' file; do
  case "$file" in
    *.png | *.bin | *.dat | tests/fuzz/corpus/* | .gitignore | LICENSE \
      | packaging/changelog | packaging/copyright)
      continue ;;
    *.cpp | *.h | *.h.in) header="// $gpl" ;;
    tests/monkey/cases/*.txt) header="# $gpl" ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake | *.sh | *.py | .ci/run | .clang-format | *.desktop \
      | data/function_words_*.txt) header="# $gpl" ;;
    # AppStream metadata is under the licence its metadata_license names.
    *.metainfo.xml) header='<!-- SPDX-License-Identifier: CC0-1.0 -->' ;;
    *.ui | *.svg | *.xml | *.md) header="<!-- $gpl -->" ;;
    *.1) header=".\\\" $gpl" ;;
    *)
      echo "scripts/licence-headers.sh has no rule for $file: give its kind a header rule or name it as data" >&2
      exit 1 ;;
  esac
  [ -f "$file" ] || continue   # deleted, not yet committed
  first=$(head -n 2 -- "$file")
  line=${first%%$'\n'*}
  case "$line" in '#!'* | '<?xml'*) line=$(sed -n 2p <<<"$first") ;; esac
  [ "$line" = "$header" ] || missing+=("$file (wants: $header)")
done < <(git ls-files -z --cached --others --exclude-standard)
if [ ${#missing[@]} -gt 0 ]; then
  printf 'no licence header in %s\n' "${missing[@]}" >&2
  exit 1
fi
echo "licence headers: every source file has one"
