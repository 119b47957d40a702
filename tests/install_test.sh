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
# The sample show's bitmaps come along: the installed program exports the show
# from any directory.
for b in goodnews testimage earth roll scroll; do [ -f "$prefix/share/quendle/$b.bmp" ]; done
(cd "$prefix" && "$prefix/bin/quendle" export --sample -o "$prefix/sample.webp" 2> /dev/null)
[ -s "$prefix/sample.webp" ]
echo "installed: bin/quendle, share/man/man1/quendle.1, share/bash-completion/completions/quendle, share/quendle/*.bmp"
# The viewer, in a build with Qt, comes with its page.
if [ -e "$prefix/bin/quendle-show" ]; then
  grep -q '^\.TH QUENDLE-SHOW "1"' "$prefix/share/man/man1/quendle-show.1"
  echo "installed: bin/quendle-show, share/man/man1/quendle-show.1"
fi
