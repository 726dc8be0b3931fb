#!/usr/bin/env bash
# scripts/check_view_copies on a tree of its own: an empty one passes; each
# spelling of a byte copy in foundation/ipc, each class deriving from a
# buffer outside it and each reach of the area's internals from outside it
# fails the check with the file named; the project's own tree passes.
#   check_view_copies_test.sh <source tree>
set -euo pipefail
root=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/scripts" "$tree/foundation/ipc" "$tree/display" "$tree/tools"
cp "$root/scripts/check_view_copies" "$tree/scripts/"
failures=0

if ! out=$(bash "$tree/scripts/check_view_copies" 2>&1); then
  echo "FAIL: an empty tree does not pass: $out"
  failures=$((failures + 1))
fi

# expect_refused <file in the tree> <line of code>
expect_refused() {
  local file=$1 code=$2 out
  printf '%s\n' "$code" >"$tree/$file"
  if out=$(bash "$tree/scripts/check_view_copies" 2>&1); then
    echo "FAIL: '$code' in $file passes the check"
    failures=$((failures + 1))
  elif [[ $out != *"$file:1:"* ]]; then
    echo "FAIL: '$code' in $file is refused without naming it: $out"
    failures=$((failures + 1))
  else
    echo "ok: '$code' in $file refused"
  fi
  rm -f "$tree/$file"
}

for code in \
  'std::memcpy(to, from, n);' \
  'memcpy (to, from, n);' \
  '__builtin_memcpy(to, from, n);' \
  '__builtin_memmove(to, from, n);' \
  '__builtin_memset(to, 0, n);' \
  'std::copy(from, from + n, to);' \
  'std::copy_backward(from, from + n, to + n);' \
  'std::copy_n(from, n, to);' \
  'std::fill_n(to, n, 0);' \
  'std::ranges::copy(bytes, to);' \
  'std::ranges::fill(bytes, 0);' \
  'std::ranges::move(bytes, to);' \
  'std::uninitialized_copy(from, from + n, to);' \
  'std::uninitialized_fill_n(to, n, 0);' \
  'std::transform(from, from + n, to, same);' \
  'std::ranges::transform(bytes, to, same);' \
  'std::reverse_copy(from, from + n, to);' \
  'std::generate_n(to, n, next);'; do
  expect_refused foundation/ipc/other_copy.cpp "$code"
done
for code in \
  'class Copier : public Zav::MultiIPCBuffer {' \
  'class Copier : public ResizableIPCBuffer {' \
  'class Copier : Zav::BaseIPCBuffer {' \
  'struct Copier : CIpcBuffer {' \
  'class Copier : public Other, public Zav::MultiIPCBuffer {'; do
  expect_refused display/copier.h "$code"
done
for code in \
  '#include "foundation/ipc/segment_reopen.h"' \
  '# include <foundation/ipc/shared_memory_segment.h>' \
  '#define ZAV_FOUNDATION_IPC_INTERNAL' \
  'namespace Zav { class SegmentReopen { public: void* GetData(); }; }' \
  'struct Zav::SharedMemorySegment;'; do
  expect_refused tools/reach.cpp "$code"
done
expect_refused display/CMakeLists.txt 'target_compile_definitions(marivane PRIVATE ZAV_FOUNDATION_IPC_INTERNAL)'

if ! out=$(bash "$root/scripts/check_view_copies" 2>&1); then
  echo "FAIL: the project's tree does not pass: $out"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]
