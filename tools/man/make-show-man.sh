#!/bin/sh
# Makes quendle-show's manual page from the program's own help: help2man
# formats `quendle-show --help` (the keys are its last paragraph) and
# `--version`. The help needs no display.
#   make-show-man.sh PATH/TO/quendle-show OUTPUT.1
set -eu
program=$1
output=$2
include=$(mktemp)
trap 'rm -f "$include" "$output.part"' EXIT
{
  echo "[SEE ALSO]"
  echo ".BR quendle (1),"
  echo "whose slideshow subcommand makes the same show as a video or animation."
} > "$include"

help2man --no-info --no-discard-stderr \
  --name="shows pictures one after another with transition effects" \
  --include="$include" --output="$output.part" "$program"
mv "$output.part" "$output"
