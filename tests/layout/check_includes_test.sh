#!/usr/bin/env bash
# The include check against a small tree: the allowed includes pass, and each kind of forbidden
# one fails the check with its file, line and text named.
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/common" "$tree/dsp" "$tree/measure" "$tree/tests"
cat >"$tree/rules" <<'RULES'
common:
dsp: common | fftw
measure: common dsp
RULES
printf '#include "common/a.h"\n#include <fftw3.h>\n#include <vector>\n' >"$tree/dsp/fft.cpp"
printf '#include "dsp/fft.h"\n#include "measure/b.h"\n' >"$tree/measure/b.cpp"
printf '#include "measure/b.h"\n#include <QWidget>\n' >"$tree/tests/anything.cpp"
"$check" "$tree" "$tree/rules" || { echo "allowed includes were refused"; exit 1; }

expect_refused() {  # file, content, the text the report must hold
  printf '%b' "$2" >"$tree/$1"
  local output status=0
  output=$("$check" "$tree" "$tree/rules") || status=$?
  rm "$tree/$1"
  [ "$status" -eq 1 ] || { echo "$1: exit $status, expected 1"; exit 1; }
  grep -qF -- "$3" <<<"$output" || { echo "$1: report lacks '$3':"; echo "$output"; exit 1; }
}
expect_refused dsp/up.cpp '#include <cmath>\n#include "measure/b.h"\n' 'dsp/up.cpp:2: dsp may not use measure: #include "measure/b.h"'
expect_refused common/qt.h '#include <QString>\n' 'common/qt.h:1: common may not use Qt'
expect_refused measure/f.cpp '  #  include <fftw3.h>\n' 'measure/f.cpp:1: measure may not use fftw'
mkdir -p "$tree/newfolder"
expect_refused newfolder/x.cpp '\n' "folder 'newfolder' has no line in the include rules"
echo ok
