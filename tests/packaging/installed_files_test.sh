#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop and man(1) look for.
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
root=$stage/usr

for f in bin/quarvel bin/quarvel-cli \
  share/applications/org.example.quarvel.desktop \
  share/metainfo/org.example.quarvel.metainfo.xml \
  share/icons/hicolor/scalable/apps/quarvel.svg \
  share/man/man1/quarvel.1.gz share/man/man1/quarvel-cli.1.gz \
  share/doc/quarvel/copyright; do
  [ -f "$root/$f" ] || fail "$f is not installed"
done
for size in 16 22 24 32 48 64 128 256; do
  png=$root/share/icons/hicolor/${size}x${size}/apps/quarvel.png
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  # PNG header: the width and the height are the big-endian words at bytes 16 and 20.
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "the ${size}x${size} icon is ${w}x${h}"
done

desktop-file-validate "$root/share/applications/org.example.quarvel.desktop"
grep -q '^Categories=AudioVideo;Audio;$' "$root/share/applications/org.example.quarvel.desktop" ||
  fail "the menu entry is not in AudioVideo;Audio;"
grep -q '^Comment\[de\]=' "$root/share/applications/org.example.quarvel.desktop" || fail "no German comment"
appstreamcli validate --no-net "$root/share/metainfo/org.example.quarvel.metainfo.xml"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
for program in quarvel quarvel-cli; do
  out=$("$root/bin/$program" --version)
  first=${out%%$'\n'*}
  [ "$first" = "$program $version" ] || fail "$program --version starts with: $first"
  for word in GPL-3.0-or-later 'Qt 6' PortAudio JACK; do
    grep -q "$word" <<<"$out" || fail "$program --version does not name $word"
  done
  page=$(MANWIDTH=80 man -l "$root/share/man/man1/$program.1.gz" 2>&1) || fail "man cannot render $program.1"
  grep -q -- '--version' <<<"$page" || fail "the man page of $program has no --version"
  grep -q "$version" <<<"$page" || fail "the man page of $program does not carry the version"
done
man_cli=$(MANWIDTH=80 man -l "$root/share/man/man1/quarvel-cli.1.gz")
grep -q -- '--order N' <<<"$man_cli" || fail "the man page of quarvel-cli lacks the measure options"
echo "installed files are valid"
