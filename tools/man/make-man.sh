#!/bin/sh
# Makes quendle's manual page from the program's own help: help2man formats
# `quendle --help` and `--version`; each subcommand's `--help` follows as it is
# printed, under SUBCOMMANDS.
#   make-man.sh PATH/TO/quendle OUTPUT.1
set -eu
program=$1
output=$2
include=$(mktemp)
trap 'rm -f "$include" "$output.part"' EXIT

# Roff: backslashes and leading dots or quotes escaped, minus signs as \-.
as_roff() { sed -e 's/\\/\\e/g' -e "s/^\([.']\)/\\\\\&\1/" -e 's/-/\\-/g'; }

subcommands=$("$program" --help | sed -n '/^Subcommands:/,/^$/s/^  \([a-z][a-z0-9-]*\) .*/\1/p')
{
  echo "[SUBCOMMANDS]"
  for sub in $subcommands; do
    echo ".SS \"quendle $sub\""
    echo ".nf"
    "$program" "$sub" --help | as_roff
    echo ".fi"
  done
  echo "[SEE ALSO]"
  echo "The README of the quendle project describes the scenario scripts, the"
  echo "export formats and the demonstration window."
} > "$include"

help2man --no-info --no-discard-stderr --name="plays transition effects headlessly" \
  --include="$include" --output="$output.part" "$program"
mv "$output.part" "$output"
