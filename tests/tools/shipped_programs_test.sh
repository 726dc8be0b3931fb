#!/usr/bin/env bash
# The programs a user runs read no test switch: the name of no variable a
# test hook reads (ZAV_TEST_...) is in their files, so no code of theirs can
# ask the environment for one. The programs' test builds, which the tests
# run, do carry their hooks: finding the names there shows that the look
# would find them in a shipped program too.
#   shipped_programs_test.sh <shipped program>... -- <test build>...
set -euo pipefail
failures=0
switches() { grep -a -o 'ZAV_TEST_[A-Za-z0-9_]*' "$1" | sort -u | tr '\n' ' ' || true; }
shipped=1
for program in "$@"; do
  if [ "$program" = "--" ]; then
    shipped=0
    continue
  fi
  if [ ! -s "$program" ]; then
    echo "FAIL: $program is not built"
    failures=$((failures + 1))
    continue
  fi
  found=$(switches "$program")
  if [ "$shipped" = 1 ] && [ -n "$found" ]; then
    echo "FAIL: the shipped program $program carries test switches: $found"
    failures=$((failures + 1))
  elif [ "$shipped" = 0 ] && [ -z "$found" ]; then
    echo "FAIL: the test build $program carries no test switch: the look finds none where there are some"
    failures=$((failures + 1))
  else
    echo "ok: $program: ${found:-no test switch}"
  fi
done
[ "$failures" -eq 0 ]
