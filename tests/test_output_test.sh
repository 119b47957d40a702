#!/bin/sh
# scripts/test's view of ctest: real ctest runs a small project of many passing
# tests with long names and two that fail (one printing a message, one timing
# out), through the filter scripts/test uses. The passing tests show only as
# progress, the failing ones in full with their output, no line is padded with
# dots, and ctest's summary line comes last.
#   test_output_test.sh SOURCE_DIR
set -eu
filter="$1/scripts/lib/compact-ctest.awk"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
long=$(printf 'Suite/ParameterisedCase.%0150d' 0)
{
  echo "cmake_minimum_required(VERSION 3.25)"
  echo "project(output NONE)"
  echo "enable_testing()"
  i=0
  while [ $i -lt 40 ]; do
    echo "add_test(NAME ${long}_$i COMMAND true)"
    i=$((i + 1))
  done
  echo "add_test(NAME Suite.Fails COMMAND sh -c \"echo 'the reason it failed'; exit 1\")"
  echo "add_test(NAME Suite.Hangs COMMAND sleep 30)"
  echo "set_tests_properties(Suite.Hangs PROPERTIES TIMEOUT 1)"
} > "$work/CMakeLists.txt"
cmake -S "$work" -B "$work/build" > "$work/configure.log"
status=0
ctest --test-dir "$work/build" --output-on-failure -j 4 > "$work/ctest.out" 2>&1 || status=$?
[ "$status" -ne 0 ]
awk -v tty=0 -f "$filter" "$work/ctest.out" > "$work/shown"

fail() {
  echo "$1; the filter showed:" >&2
  cat "$work/shown" >&2
  exit 1
}
grep -q 'the reason it failed' "$work/shown" || fail "the failing test's output is missing"
grep -q 'Suite\.Fails .*Failed' "$work/shown" || fail "the failed test's line is missing"
grep -q 'Suite\.Hangs .*Timeout' "$work/shown" || fail "the timed-out test's line is missing"
grep -q 'ParameterisedCase' "$work/shown" && fail "a passing test is listed"
grep -q '\.\.\.\.' "$work/shown" && fail "a line is padded with dots"
grep -q '^100% of 42 tests run$' "$work/shown" || fail "the progress does not reach 100%"
tail -n 1 "$work/shown" | grep -q '^95% tests passed, 2 tests failed out of 42$' \
  || fail "ctest's summary line is not the last"
[ "$(wc -l < "$work/shown")" -lt 40 ] || fail "too many lines for 42 tests"
echo "ctest's output condensed to $(wc -l < "$work/shown") lines"
