# Sourced by the wrappers of a windowed pass (with_symbolized_reports,
# with_x_server, with_window_manager, with_weston): exit status 77 tells
# CTest the pass did not run (SKIP_RETURN_CODE), and only a wrapper's own
# "this pass did not run: <why>" may give it. The outermost wrapper names a
# file (ZAV_TEST_NOT_RUN_FILE) that every wrapper inside it inherits; a
# wrapper that cannot run its pass writes why there before it exits with
# 77. A command that ends with 77 while the file is empty ended so by
# itself (a test program's own exit, also after a failed case): a failure.

# zav_did_not_run <wrapper> <why>: says why the pass did not run, notes it
# and exits with 77.
zav_did_not_run() {
  echo "$1: this pass did not run: $2" >&2
  if [ -n "${ZAV_TEST_NOT_RUN_FILE:-}" ]; then
    echo "$1: $2" >>"$ZAV_TEST_NOT_RUN_FILE"
  fi
  exit 77
}

# zav_note_not_run_at <file>: unless an outer wrapper named the file, it is
# <file> (in a folder of the wrapper's own, removed at its end).
zav_note_not_run_at() {
  if [ -z "${ZAV_TEST_NOT_RUN_FILE:-}" ]; then
    ZAV_TEST_NOT_RUN_FILE="$1"
    : >"$ZAV_TEST_NOT_RUN_FILE"
    export ZAV_TEST_NOT_RUN_FILE
  fi
}

# zav_own_skip_only <wrapper> <status>: prints the status the wrapper ends
# with for its command's <status>: 77 stays 77 only when a wrapper inside
# it noted that the pass did not run; otherwise it becomes 1, with a line
# saying why.
zav_own_skip_only() {
  if [ "$2" -eq 77 ] && ! [ -s "${ZAV_TEST_NOT_RUN_FILE:-/nonexistent}" ]; then
    echo "$1: the command ended with 77 by itself; only a wrapper's \"this pass did not run\" skips a pass, so this is a failure" >&2
    echo 1
    return
  fi
  echo "$2"
}
