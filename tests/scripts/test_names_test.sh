#!/usr/bin/env bash
# Every test of the build has a name a reader can use: GoogleTest prints a parameter it has no
# printer for as a dump of its bytes ("8-byte object <25-00 ...>"), which would then stand in
# the test's name and change from run to run.
set -euo pipefail
build=$1
names=$(cd "$build" && ctest -N)
if grep -E -- '-byte object <|GetParam\(\)' <<<"$names"; then
  echo "test names above carry raw parameter values; give the suite a name generator and its case a PrintTo" >&2
  exit 1
fi
echo "$(grep -c 'Test *#' <<<"$names") test names, none with a raw parameter value"
