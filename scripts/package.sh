#!/usr/bin/env bash
# Installs what is missing, builds a release build and the Debian package, and checks the
# package: its files, its dependencies, the desktop entry and the AppStream metainfo. With
# --install it also installs the package with apt, starts the installed program's tools, and
# removes the package again (as root, on a machine where that is wanted, such as CI).
#   scripts/package.sh [--install] [BUILD_FOLDER]
# With a build folder the package is made from that build (CI uses the tested one); without,
# from a release build in build-package/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
install=
[ "${1:-}" = --install ] && { install=1; shift; }
build=${1:-}
bash "$root/scripts/setup.sh"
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
)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in "${expected[@]}"; do
  grep -qx -- "$f" <<<"$contents" || { echo "missing from the package: $f" >&2; exit 1; }
done
# The modules the program loads at first use, in its folder of the library folder.
for m in verbalon-webview verbalon-http; do
  grep -qE "^\./usr/lib/([^/]+/)?verbalon/$m\.so$" <<<"$contents" \
    || { echo "missing from the package: the module $m.so under ./usr/lib/.../verbalon/" >&2; exit 1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libqt6core6 libqt6webenginewidgets6 libcurl hunspell-ru mythes-ru fonts-liberation; do
  grep -q "$d" <<<"$depends" || { echo "the package does not depend on $d: $depends" >&2; exit 1; }
done
desktop-file-validate "$root/data/desktop/$id.desktop"
appstreamcli validate --no-net --pedantic "$root/data/desktop/$id.metainfo.xml" >/dev/null \
  || appstreamcli validate --no-net "$root/data/desktop/$id.metainfo.xml"
echo "package contents, dependencies, desktop entry and metainfo: good"

if [ -n "$install" ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -q "$deb" </dev/null >/dev/null
  trap 'apt-get remove -y -q verbalon </dev/null >/dev/null 2>&1 || true' EXIT
  [ "$(verbalon-synonymize --version)" = "verbalon-synonymize 2.0.1" ] || { echo "installed tool does not run" >&2; exit 1; }
  QT_QPA_PLATFORM=offscreen verbalon --version >/dev/null
  # The installed modules, their libraries found.
  for m in verbalon-webview verbalon-http; do
    module=$(dpkg -L verbalon | grep -E "/verbalon/$m\.so$")
    if ldd "$module" | grep -q 'not found'; then echo "installed module $m.so misses libraries" >&2; exit 1; fi
  done
  apt-get remove -y -q verbalon </dev/null >/dev/null
  trap - EXIT
  if dpkg-query -W -f='${Status}' verbalon 2>/dev/null | grep -q 'install ok installed' \
     || [ -e /usr/bin/verbalon ] || [ -e /usr/share/verbalon ]; then
    echo "the package did not remove cleanly" >&2
    exit 1
  fi
  echo "installed with apt, ran, and removed cleanly"
fi
