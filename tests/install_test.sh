#!/bin/sh
# cmake --install puts the quendle program, its manual page and its bash
# completion where GNUInstallDirs says, under a fresh prefix; in a build with
# Qt, the viewer with its page and Project1 too. The licence comes along as
# LICENSE and as Debian's copyright file.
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
grep -q '^License: Expat$' "$prefix/share/doc/quendle/copyright"
cmp "$prefix/share/doc/quendle/LICENSE" "$(dirname "$0")/../LICENSE"
# The viewer and the demonstration, in a build with Qt; the viewer with its page.
if grep -q '^QUENDLE_WITH_QT:BOOL=ON$' "$1/CMakeCache.txt"; then
  grep -q '^\.TH QUENDLE-SHOW "1"' "$prefix/share/man/man1/quendle-show.1"
  "$prefix/bin/quendle-show" --help | grep -q -- --fullscreen
  "$prefix/bin/Project1" --version | grep -qx "Project1 (quendle) [0-9.]*"
  # Its desktop entry, icon and completion.
  grep -q '^Exec=quendle-show %F$' "$prefix/share/applications/quendle-show.desktop"
  test -s "$prefix/share/icons/hicolor/128x128/apps/quendle-show.png"
  bash --norc --noprofile -c ". '$prefix/share/bash-completion/completions/quendle-show' && complete -p quendle-show" \
    | grep -q -- "-F _quendle_show quendle-show"
  echo "installed: bin/quendle-show, share/man/man1/quendle-show.1, bin/Project1, the viewer's desktop entry, icon, completion"
fi
