# shellcheck shell=bash
# Quiet steps for the scripts: a step prints one line, and its command's
# output goes to a log file. When the command fails, the part of the log that
# tells why goes to standard error with the log's name, and the script exits
# with the command's status. Sourced; needs bash.

# The part of a log that explains a failure: from ninja's first failed command
# on, else the log's end.
show_failure() {
  local log="$1"
  if grep -q '^FAILED: ' "$log"; then
    sed -n '/^FAILED: /,$p' "$log" | head -n 60 >&2
  else
    tail -n 30 "$log" >&2
  fi
}

# quietly LOG COMMAND... : runs COMMAND with its output added to LOG.
quietly() {
  local log="$1" status=0
  shift
  mkdir -p "$(dirname "$log")"
  "$@" >>"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    show_failure "$log"
    [[ "$log" == /* ]] || log="$PWD/$log"
    echo "scripts/${0##*/}: ${step_what:-"'$*'"} failed (status $status); the full log is $log" >&2
    exit "$status"
  fi
}

# quiet_step LOG WHAT COMMAND... : prints "WHAT…", then runs COMMAND into a
# fresh LOG; a failure is named as WHAT's.
quiet_step() {
  local log="$1" step_what="$2"
  shift 2
  echo "$step_what…"
  mkdir -p "$(dirname "$log")"
  : >"$log"
  quietly "$log" "$@"
}

# warnings_in LOG : says how many compiler warnings a build's log holds, if any.
warnings_in() {
  local count
  count=$(grep -c ': warning: ' "$1" || true)
  [ "$count" -eq 0 ] || echo "$count compiler warnings; see $1" >&2
}
