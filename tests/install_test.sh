#!/bin/sh
# cmake --install puts the quendle program, its manual page and its bash
# completion where GNUInstallDirs says, under a fresh prefix.
#   install_test.sh BUILD_DIR
set -eu
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" > /dev/null
"$prefix/bin/quendle" --version | grep -qx "quendle [0-9.]*"
grep -q '^\.TH QUENDLE "1"' "$prefix/share/man/man1/quendle.1"
bash --norc --noprofile -c ". '$prefix/share/bash-completion/completions/quendle' && complete -p quendle" \
  | grep -q -- "-F _quendle quendle"
echo "installed: bin/quendle, share/man/man1/quendle.1, share/bash-completion/completions/quendle"
