#!/usr/bin/env bash
# Installs what is missing, builds a release build and the Debian package, and checks the
# package: its files, its dependencies, the desktop entry and the AppStream metainfo. With
# --install it also installs the package with apt, starts the installed program's tools, and
# removes the package again (as root, on a machine where that is wanted, such as CI).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build-package" Release -DVERBALON_TESTS=OFF -DVERBALON_BENCH=OFF
(cd "$root/build-package" && cpack -G DEB >/dev/null)
deb=$(ls "$root"/build-package/verbalon_*.deb)
echo "package: $deb ($(du -k "$deb" | cut -f1) KiB)"

id=example.verbalon.Verbalon
expected=(
  ./usr/bin/verbalon
  ./usr/bin/verbalon-synonymize
  ./usr/bin/verbalon-mkdict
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
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libqt6core6 hunspell-ru mythes-ru fonts-liberation; do
  grep -q "$d" <<<"$depends" || { echo "the package does not depend on $d: $depends" >&2; exit 1; }
done
desktop-file-validate "$root/data/desktop/$id.desktop"
appstreamcli validate --no-net --pedantic "$root/data/desktop/$id.metainfo.xml" >/dev/null \
  || appstreamcli validate --no-net "$root/data/desktop/$id.metainfo.xml"
echo "package contents, dependencies, desktop entry and metainfo: good"

if [ "${1:-}" = --install ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -q "$deb" </dev/null >/dev/null
  [ "$(verbalon-synonymize --version)" = "verbalon-synonymize 2.0.1" ] || { echo "installed tool does not run" >&2; exit 1; }
  QT_QPA_PLATFORM=offscreen verbalon --version >/dev/null
  apt-get remove -y -q verbalon </dev/null >/dev/null
  if dpkg-query -W -f='${Status}' verbalon 2>/dev/null | grep -q 'install ok installed' \
     || [ -e /usr/bin/verbalon ] || [ -e /usr/share/verbalon ]; then
    echo "the package did not remove cleanly" >&2
    exit 1
  fi
  echo "installed with apt, ran, and removed cleanly"
fi
