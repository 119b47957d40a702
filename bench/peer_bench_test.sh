#!/usr/bin/env bash
# The peer benchmark's plumbing on a tiny size (not its speed): it runs both
# programs on every row, the frame counts agree (201 frames drawn, 51
# exported) and each row gets a ratio and its spread; with --one-thread, the
# four drawing rows alone.
#   bench/peer_bench_test.sh PEER_BENCH
set -euo pipefail

# compared_rows EXPECTED ARGS...: runs the benchmark, checks its rows.
compared_rows() {
  local expected=$1 status=0 out
  shift
  out=$("$@") || status=$?
  echo "$out"
  if [ "$status" != 0 ]; then
    echo "peer_bench_test: the benchmark ended with status $status" >&2
    exit 1
  fi
  local rows got
  rows=$(printf '%s\n' "$out" | awk '$1 == "draw" || $1 == "PNG" || $1 == "WebP" || $1 == "GIF" ||
                                     $1 == "H.264" || $1 == "VP9"')
  got=$(printf '%s\n' "$rows" | awk '{
    # columns from the end of the name: seconds, seconds, ratio, spread, cpu
    # seconds, cpu seconds, cpu ratio, MB, MB, frames, frames
    for (i = 1; i <= NF; ++i) if ($i ~ /\/[a-z]+$/) break
    if ($(i + 3) ~ /^[0-9.]+$/ && $(i + 4) ~ /^[0-9.]+-[0-9.]+$/ && $(i + 7) ~ /^[0-9.]+$/ &&
        $(i + 10) == $(i + 11) && $(i + 10) == ($1 == "draw" ? 201 : 51)) n++
  } END { print n + 0 }')
  if [ "$got" != "$expected" ] || [ "$(printf '%s\n' "$rows" | wc -l)" != "$expected" ]; then
    echo "peer_bench_test: $got of $expected rows compared equal frame counts with a ratio ($*)" >&2
    exit 1
  fi
}

compared_rows 10 "$1" 1 64x36                # four drawings, six formats
compared_rows 4 "$1" 1 64x36 --one-thread    # the four drawings
