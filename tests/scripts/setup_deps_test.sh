#!/usr/bin/env bash
# scripts/setup-deps against stand-ins for the package tools: a lock held by another package
# manager is waited out, a lock never released ends in a clear failure, any other failure
# ends at once. The stand-in sleep returns at once, so no case waits.
set -euo pipefail
script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/setup-deps
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Writes the stand-ins: `apt-get update` fails with a lock message $1 times (-1: always),
# `apt-get install` $2 times, debconf-set-selections $3 times; $4 "broken" makes install fail
# with another message.
stand_ins() {
  rm -rf "$work/bin" "$work/log"
  mkdir -p "$work/bin"
  cat >"$work/bin/id" <<'X'
#!/bin/sh
echo 0
X
  cat >"$work/bin/dpkg-query" <<'X'
#!/bin/sh
exit 1
X
  cat >"$work/bin/locale" <<'X'
#!/bin/sh
echo C.utf8
X
  cat >"$work/bin/localedef" <<X
#!/bin/sh
echo localedef >>"$work/log"
X
  cat >"$work/bin/sleep" <<X
#!/bin/sh
echo sleep >>"$work/log"
X
  cat >"$work/bin/tool" <<X
#!/bin/bash
name=\$1; shift
echo "\$name" >>"$work/log"
count=\$(grep -cx "\$name" "$work/log" || true)
limit=\$(cat "$work/limit.\$name")
if [ "\$limit" = broken ]; then echo "E: Unable to locate package foo" >&2; exit 100; fi
if [ "\$limit" -lt 0 ] || [ "\$count" -le "\$limit" ]; then
  case \$name in
    debconf) echo "debconf: DbDriver \\"config\\": /var/cache/debconf/config.dat is locked by another process: Resource temporarily unavailable" >&2 ;;
    update) echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2 ;;
    install) echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2 ;;
  esac
  exit 100
fi
X
  cat >"$work/bin/apt-get" <<X
#!/bin/bash
for a in "\$@"; do case \$a in update|install) exec "$work/bin/tool" "\$a" "\$@" ;; esac; done
X
  cat >"$work/bin/debconf-set-selections" <<X
#!/bin/bash
grep -q "jackd/tweak_rt_limits boolean false" "\${1:-/dev/stdin}" || { echo "selections lost" >&2; exit 1; }
exec "$work/bin/tool" debconf
X
  chmod +x "$work/bin"/*
  echo "$1" >"$work/limit.update"
  echo "${4:-$2}" >"$work/limit.install"
  echo "$3" >"$work/limit.debconf"
  touch "$work/log"
}

calls() { grep -cx "$1" "$work/log" || true; }

# check NAME EXPECTED_STATUS EXPECTED_LOG_COUNTS(update install debconf sleep) [TEXT]
check() {
  local name=$1 expected=$2 counts=$3 text=${4:-} status=0
  PATH="$work/bin:$PATH" bash "$script" >"$work/out" 2>&1 || status=$?
  local got
  got="$(calls update) $(calls install) $(calls debconf) $(calls sleep)"
  if { [ "$expected" -eq 0 ] && [ "$status" -ne 0 ]; } || { [ "$expected" -ne 0 ] && [ "$status" -eq 0 ]; } ||
    [ "$got" != "$counts" ] || { [ -n "$text" ] && ! grep -qF "$text" "$work/out"; }; then
    echo "FAILED $name: status $status, calls (update install debconf sleep) $got, wanted $counts"
    sed 's/^/  | /' "$work/out"
    failures=$((failures + 1))
  else
    echo "ok $name"
  fi
}

stand_ins 0 0 0
check "no lock held" 0 "1 1 1 0"
stand_ins 2 1 1
check "locks released after a while" 0 "3 2 2 4" "waiting 5 s"
stand_ins -1 0 0
check "a lock never released" 1 "61 0 1 60" "gave up after 300 s"
stand_ins 0 0 0 broken
check "another failure ends at once" 1 "1 1 1 0" "Unable to locate package"
[ "$failures" -eq 0 ]
