#!/usr/bin/env bash
# Builds the Debian package and checks that its dependencies come from the libraries the
# programs link, and that lintian finds no error in it.
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log" >&2
  fail "cpack could not build the package"
}
deb=$(find "$out" -maxdepth 1 -name 'quarvel_*.deb')
[ -n "$deb" ] || fail "cpack wrote no quarvel_*.deb"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libqt6widgets6 libqt6printsupport6 libportaudio2 libjack libc6 qt6-qpa-plugins; do
  grep -q -- "$lib" <<<"$depends" || fail "Depends does not name $lib"
done
[ "$(dpkg-deb -f "$deb" Section)" = sound ] || fail "the package is not in section sound"
# The listing is read whole: grep -q would stop reading early and break dpkg-deb's pipe.
contents=$(dpkg-deb -c "$deb")
grep -q './usr/share/applications/org.example.quarvel.desktop' <<<"$contents" || fail "no menu entry in the package"

lintian --fail-on error --tag-display-limit 0 "$deb"
echo "the package is sound"
