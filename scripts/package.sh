#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every source file has its licence header, installs what is missing, builds a
# release build and the Debian package, and checks the package: its files, its dependencies
# against what the program reads at run time, that it has no maintainer scripts, lintian (any
# error or warning fails), the manual pages, the desktop entry and the AppStream metainfo. With
# --install it also installs the package with apt, starts the installed program's tools, reads
# their manual pages, and removes the package again (as root, on a machine where that is
# wanted, such as CI).
#   scripts/package.sh [--install] [BUILD_FOLDER]
# With a build folder the package is made from that build (CI uses the tested one); without,
# from a release build in build-package/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
install=
[ "${1:-}" = --install ] && { install=1; shift; }
build=${1:-}
bash "$root/scripts/setup.sh"
bash "$root/scripts/licence-headers.sh"
if [ -z "$build" ]; then
  build=$root/build-package
  bash "$root/scripts/build.sh" "$build" Release -DVERBALON_TESTS=OFF -DVERBALON_BENCH=OFF
fi
build=$(cd "$build" && pwd)
rm -f "$build"/verbalon_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/verbalon_*.deb)
echo "package: $deb ($(du -k "$deb" | cut -f1) KiB)"

id=example.verbalon.Verbalon
programs=(verbalon verbalon-synonymize verbalon-mkdict verbalon-compare)
modules=(verbalon-webview verbalon-http verbalon-morphology)
expected=(
  ./usr/bin/verbalon
  ./usr/bin/verbalon-synonymize
  ./usr/bin/verbalon-mkdict
  ./usr/bin/verbalon-compare
  ./usr/share/verbalon/Voc.txt
  ./usr/share/applications/$id.desktop
  ./usr/share/metainfo/$id.metainfo.xml
  ./usr/share/icons/hicolor/scalable/apps/$id.svg
  ./usr/share/icons/hicolor/16x16/apps/$id.png
  ./usr/share/icons/hicolor/32x32/apps/$id.png
  ./usr/share/doc/verbalon/copyright
  ./usr/share/doc/verbalon/changelog.gz
)
for p in "${programs[@]}"; do
  expected+=("./usr/share/man/man1/$p.1.gz")
done
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in "${expected[@]}"; do
  grep -qx -- "$f" <<<"$contents" || { echo "missing from the package: $f" >&2; exit 1; }
done
# The modules the program loads at first use, in its folder of the library folder.
for m in "${modules[@]}"; do
  grep -qE "^\./usr/lib/([^/]+/)?verbalon/$m\.so$" <<<"$contents" \
    || { echo "missing from the package: the module $m.so under ./usr/lib/.../verbalon/" >&2; exit 1; }
done

# Depends: the libraries of the binaries and modules (dpkg-shlibdeps) and the data below.
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
for d in libqt6widgets6 libqt6core6 libqt6webenginewidgets6 libcurl liblttoolbox libhunspell libmythes \
         libstemmer; do
  grep -q "$d" <<<"$depends" || { echo "the package does not depend on $d: $depends" >&2; exit 1; }
done
# The files the installed program, its modules and its tools open at run time that other
# packages bring, each with the field that must name its package: Depends for what the program
# needs, Recommends for what it does without.
runtime_files=(
  "Depends /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"   # the layouts' font
  "Depends /usr/share/hunspell/ru_RU.dic"                  # the spelling check, verbalon-mkdict
  "Depends /usr/share/hunspell/en_US.dic"                  # the spelling check
  "Depends /usr/share/mythes/th_ru_RU_v2.dat"              # "Тезаурус", verbalon-mkdict
  "Recommends /usr/share/mythes/th_en_US_v2.dat"           # "Тезаурус" for Latin words
  "Recommends /usr/share/apertium/apertium-bel-rus/bel-rus.autogen.bin"   # synonyms in form
  "Recommends /usr/share/qt6/translations/qtbase_ru.qm"    # Qt's dialogs in Russian
)
for entry in "${runtime_files[@]}"; do
  read -r field file <<<"$entry"
  owner=$(dpkg-query -S "$file" | cut -d: -f1)
  if [ "$field" = Depends ]; then list=$depends; else list=$recommends; fi
  grep -qE "(^|, )$owner( |,|$)" <<<"$list" \
    || { echo "$file comes from $owner, which the package's $field does not name: $list" >&2; exit 1; }
done

# No maintainer scripts: the package installs files only.
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E '(^|/)(pre|post)(inst|rm)$' || true)
[ -z "$scripts" ] || { echo "the package has maintainer scripts: $scripts" >&2; exit 1; }

# Every option a program's --help lists is described in its manual page.
for p in "${programs[@]}"; do
  if [ "$p" = verbalon ]; then help=$(QT_QPA_PLATFORM=offscreen "$build/src/frame/$p" --help); else help=$("$build/tools/$p" --help); fi
  for option in $(grep -oE '^ +(-[a-zA-Z], )?--[a-z-]+' <<<"$help" | grep -oE -- '--[a-z-]+'); do
    grep -qF -- "${option//-/\\-}" "$root/docs/man/$p.1" \
      || { echo "docs/man/$p.1 does not describe $p's option $option" >&2; exit 1; }
  done
done

lintian --fail-on error,warning "$deb"
desktop-file-validate "$root/data/desktop/$id.desktop"
appstreamcli validate --no-net --pedantic "$root/data/desktop/$id.metainfo.xml" >/dev/null \
  || appstreamcli validate --no-net "$root/data/desktop/$id.metainfo.xml"
echo "package contents, dependencies, maintainer scripts, manual pages, lintian, desktop entry and metainfo: good"

if [ -n "$install" ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -q "$deb" </dev/null >/dev/null
  trap 'apt-get remove -y -q verbalon </dev/null >/dev/null 2>&1 || true' EXIT
  [ "$(verbalon-synonymize --version)" = "verbalon-synonymize 2.0.1" ] || { echo "installed tool does not run" >&2; exit 1; }
  QT_QPA_PLATFORM=offscreen verbalon --version >/dev/null
  # The installed modules, their libraries found.
  for m in "${modules[@]}"; do
    module=$(dpkg -L verbalon | grep -E "/verbalon/$m\.so$")
    if ldd "$module" | grep -q 'not found'; then echo "installed module $m.so misses libraries" >&2; exit 1; fi
  done
  # Each program's manual page, found and formatted by man.
  for p in "${programs[@]}"; do
    [ "$(man -w "$p")" = "/usr/share/man/man1/$p.1.gz" ] || { echo "man finds no page for $p" >&2; exit 1; }
    page=$(man -P cat "$p" 2>/dev/null)
    grep -q "^NAME" <<<"$page" || { echo "man $p shows no page" >&2; exit 1; }
  done
  apt-get remove -y -q verbalon </dev/null >/dev/null
  trap - EXIT
  if dpkg-query -W -f='${Status}' verbalon 2>/dev/null | grep -q 'install ok installed' \
     || [ -e /usr/bin/verbalon ] || [ -e /usr/share/verbalon ]; then
    echo "the package did not remove cleanly" >&2
    exit 1
  fi
  echo "installed with apt, ran, manual pages read, and removed cleanly"
fi
