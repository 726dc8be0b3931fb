# Sourced by the wrappers of a windowed pass (with_symbolized_reports,
# with_x_server, with_window_manager, with_weston): a pass that is stopped
# stops whole, and one that is killed leaves nothing behind.
#
# A shell runs a command in the foreground and takes a trapped signal only
# once that command has ended, so a wrapper that ran its command so would
# stop nothing below it. zav_run_passing_signals runs the command in the
# background instead and passes SIGTERM, SIGINT and SIGHUP on to it; a
# command that has not ended 10 s (stretched as the tests stretch their
# waits) after the signal is killed, so that the wrapper goes on to stop its
# servers.
#
# A CTest time-out runs no wrapper's trap: CTest stops the pass's process
# and kills it and every process below it, one by one (each child found by
# its parent's process id, whatever its group or session), so that a
# cleaner a wrapper started as its child dies with it. zav_reap_after_me
# starts a cleaner that is no descendant of the wrapper (its parent ends at
# once, and it runs in a session of its own), which removes what the
# wrapper made once the wrapper is gone.

# zav_scale: the whole factor of ZAV_TEST_TIME_SCALE (at least 1).
zav_scale() {
  zav_scale_text=${ZAV_TEST_TIME_SCALE:-1}
  zav_scale_text=${zav_scale_text%%.*}
  case "$zav_scale_text" in ""|*[!0-9]*|0) zav_scale_text=1 ;; esac
  echo "$zav_scale_text"
}

# zav_running <pid>: whether the process runs (neither gone nor a zombie
# left for a wait).
zav_running() {
  zav_state=$(sed -n 's/^[0-9]* (.*) \([A-Z]\).*/\1/p' "/proc/$1/stat" 2>/dev/null)
  [ -n "$zav_state" ] && [ "$zav_state" != "Z" ]
}

zav_caught=""
zav_command_pid=""
zav_pass_on() {
  zav_caught=$1
  if [ -n "$zav_command_pid" ]; then kill -s "$1" "$zav_command_pid" 2>/dev/null; fi
}

# zav_run_passing_signals command [arguments]: runs the command with this
# shell's standard input and the default dispositions of SIGINT and SIGQUIT
# (a shell ignores them in what it starts in the background), its output to
# $zav_command_output when that is set. Sets zav_status to its exit status
# and zav_caught to the name of the signal passed on (empty when none came).
zav_run_passing_signals() {
  trap 'zav_pass_on TERM' TERM
  trap 'zav_pass_on INT' INT
  trap 'zav_pass_on HUP' HUP
  exec 3<&0
  if [ -n "${zav_command_output:-}" ]; then
    env --default-signal=INT,QUIT "$@" 0<&3 3<&- >"$zav_command_output" 2>&1 &
  else
    env --default-signal=INT,QUIT "$@" 0<&3 3<&- &
  fi
  zav_command_pid=$!
  exec 3<&-
  # A signal that came before the command's number was known.
  if [ -n "$zav_caught" ]; then kill -s "$zav_caught" "$zav_command_pid" 2>/dev/null; fi
  zav_limit=$((100 * $(zav_scale)))  # tenths of a second
  while :; do
    wait "$zav_command_pid"
    zav_status=$?
    if ! zav_running "$zav_command_pid"; then
      # A wait a signal cut as the command ended: the next one collects it.
      wait "$zav_command_pid" 2>/dev/null
      zav_again=$?
      [ "$zav_again" -eq 127 ] || zav_status=$zav_again
      break
    fi
    # A signal ended the wait: the command has a bounded time to end.
    zav_tries=0
    while zav_running "$zav_command_pid" && [ "$zav_tries" -lt "$zav_limit" ]; do
      zav_tries=$((zav_tries + 1))
      sleep 0.1
    done
    if zav_running "$zav_command_pid"; then
      echo "${0##*/}: the command did not end within $((zav_limit / 10)) s of SIG$zav_caught: killed" >&2
      kill -KILL "$zav_command_pid" 2>/dev/null
    fi
  done
  zav_command_pid=""
}

# zav_exit_for_signal: ends the wrapper as a signal passed on asks (128 +
# its number), when one was.
zav_exit_for_signal() {
  case "$zav_caught" in
    TERM) exit 143 ;;
    INT) exit 130 ;;
    HUP) exit 129 ;;
  esac
}

# zav_reap_after_me <folder> [<display number file> <server pid file>
# <socket file>]: once this wrapper's process is gone (the process of that
# number and start time), removes <folder>. When the files in it name a
# display and its server, it first waits (at most 30 s) for that server to
# be gone too, then removes the display's lock file in /tmp if it names the
# server, and its socket in /tmp/.X11-unix if it is still the socket whose
# inode <socket file> holds (a killed X server leaves its socket, and a
# lock file when it made one; Xvfb -displayfd makes none). A server that
# has since taken the number made a socket and a lock file of its own,
# which stay. Nothing remains to remove after a wrapper's own end.
zav_reap_after_me() {
  zav_reaped_start=$(zav_start_time "$$")
  # The subshell ends at once: the cleaner's parent is then init (or the
  # nearest subreaper), not this wrapper.
  (
    setsid sh -c '
      # The start time (in clock ticks after boot) of process $1 while it
      # runs (neither gone nor a zombie); nothing once it has ended.
      start_time() {
        stat=""
        read -r stat <"/proc/$1/stat" 2>/dev/null
        [ -n "$stat" ] || return 0
        set -- ${stat##*) }
        [ "$1" = Z ] || [ "$1" = X ] || echo "${20}"
      }
      running() { [ -n "$(start_time "$1")" ]; }
      # The wrapper, while it runs (by its start time, when that was read).
      wrapper_runs() {
        started=$(start_time "$1")
        [ -n "$started" ] && { [ -z "$2" ] || [ "$started" = "$2" ]; }
      }
      while wrapper_runs "$1" "$2"; do sleep 1; done
      folder=$3
      number=""
      server=""
      socket=""
      if [ -n "${4:-}" ]; then
        number=$(sed -n "1s/^\([0-9][0-9]*\)$/\1/p" "$4" 2>/dev/null)
        server=$(sed -n "1s/^\([0-9][0-9]*\)$/\1/p" "$5" 2>/dev/null)
        socket=$(sed -n "1s/^\([0-9][0-9]*\)$/\1/p" "$6" 2>/dev/null)
      fi
      if [ -n "$number" ] && [ -n "$server" ]; then
        tries=0
        while running "$server" && [ "$tries" -lt 30 ]; do tries=$((tries + 1)); sleep 1; done
        if ! running "$server"; then
          lock=/tmp/.X$number-lock
          if [ "$(tr -d " \n" <"$lock" 2>/dev/null)" = "$server" ]; then rm -f "$lock"; fi
          path=/tmp/.X11-unix/X$number
          if [ -n "$socket" ] && [ -S "$path" ] && [ "$(stat -c %i "$path" 2>/dev/null)" = "$socket" ]; then
            rm -f "$path"
          fi
        fi
      fi
      rm -rf "$folder"
    ' sh "$$" "$zav_reaped_start" "$@" </dev/null >/dev/null 2>&1 &
  )
}

# zav_start_time <pid>: the process's start time (clock ticks after boot),
# which tells it from a later process given the same number; nothing when
# it does not run.
zav_start_time() {
  zav_stat=""
  read -r zav_stat <"/proc/$1/stat" 2>/dev/null
  [ -n "$zav_stat" ] || return 0
  zav_stat=${zav_stat##*) }
  # shellcheck disable=SC2086  # the fields, split on purpose
  set -- $zav_stat
  echo "${20}"
}

# zav_note_socket <display number> <file>: writes the inode of the display's
# socket in /tmp/.X11-unix to <file>, for zav_reap_after_me.
zav_note_socket() {
  stat -c %i "/tmp/.X11-unix/X$1" >"$2" 2>/dev/null || : >"$2"
}
