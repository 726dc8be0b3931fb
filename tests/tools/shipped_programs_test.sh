#!/usr/bin/env bash
# The programs a user runs read no test switch: the name of no variable a
# test hook reads (ZAV_TEST_...) is in their files, so no code of theirs can
# ask the environment for one. The programs' test builds, which the tests
# run, do carry their hooks: finding the names there shows that the look
# would find them in a shipped program too.
# Nor does a shipped program carry a hook into its own steps: each hook
# function a library calls is defined there empty and weak, and only a test
# program defines its own in its place. The linker keeps no symbol of an
# executable global, so a program's hook is told from the library's by its
# size: a shipped program's is as large as the library's weak one (in the
# archives after "@@"), and a hooked test program's (after "++") is not.
#   shipped_programs_test.sh <shipped program>... -- <test build>...
#       ++ <hooked test program>... @@ <archive defining a weak hook>...
set -euo pipefail
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
switches() { grep -a -o 'ZAV_TEST_[A-Za-z0-9_]*' "$1" | sort -u | tr '\n' ' ' || true; }
# Each hook function defined in a file, one a line: its name, its size and
# its symbol type; with `weak`, only weak definitions.
hooks() {
  nm -S -C --defined-only "$1" 2>/dev/null |
    awk -v weak="${2:-}" 'match($0, /Zav::[a-z]+::Run[A-Za-z]+TestHook\(/) && (weak == "" || $3 == "W") {
      print substr($0, RSTART, RLENGTH - 1), $2, $3 }' | sort -u || true
}

shipped=() tests=() hooked=() archives=()
declare -n list=shipped
for argument in "$@"; do
  case "$argument" in
    --) declare -n list=tests ;;
    ++) declare -n list=hooked ;;
    @@) declare -n list=archives ;;
    *) list+=("$argument") ;;
  esac
done
for file in "${shipped[@]}" "${tests[@]}" "${hooked[@]}" "${archives[@]}"; do
  [ -s "$file" ] || fail "$file is not built"
done
[ "$failures" -eq 0 ] || exit 1

declare -A weak_size=()
for archive in "${archives[@]}"; do
  while read -r name size _; do weak_size[$name]=$size; done < <(hooks "$archive" weak)
done
if [ "${#weak_size[@]}" -eq 0 ]; then
  fail "no weak hook is defined in ${archives[*]}: the look finds none where there are some"
fi
# The hooks of a program that are not the library's weak ones.
own_hooks() {
  hooks "$1" | while read -r name size type; do
    if [ -z "${weak_size[$name]:-}" ]; then
      echo "$name (no weak one in the archives)"
    elif [ "$size" != "${weak_size[$name]}" ]; then
      echo "$name ($type, $((16#$size)) bytes, the weak one $((16#${weak_size[$name]})))"
    fi
  done
}

for program in "${shipped[@]}"; do
  found=$(switches "$program")
  own=$(own_hooks "$program")
  if [ -n "$found" ]; then
    fail "the shipped program $program carries test switches: $found"
  elif [ -n "$own" ]; then
    fail "the shipped program $program defines hooks of its own:" $own
  else
    echo "ok: $program: no test switch, no hook of its own"
  fi
done
# A test program carries what the looks above find (`found`, named `what`):
# a look that found nothing there would find nothing in a shipped program.
expect_found() {
  local program=$1 what=$2 found=$3
  if [ -z "$found" ]; then
    fail "the test program $program carries no $what: the look finds none where there are some"
  else
    echo "ok: $program: $what:" $found
  fi
}
for program in "${tests[@]}"; do
  expect_found "$program" "test switch" "$(switches "$program")"
done
for program in "${hooked[@]}"; do
  expect_found "$program" "hook of its own" "$(own_hooks "$program")"
done
[ "$failures" -eq 0 ]
