#!/bin/sh
# cmake --install puts the twenty plugins in lib/frei0r-1 under a fresh
# prefix, where melt finds them through FREI0R_PATH.
#   install_test.sh BUILD_DIR MELT
set -eu
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" > /dev/null
count=$(find "$prefix/lib/frei0r-1" -name 'quendle_*.so' | wc -l)
[ "$count" -eq 20 ] || { echo "$count plugins installed, not 20" >&2; exit 1; }
listed=$(FREI0R_PATH="$prefix/lib/frei0r-1" "$2" -query transitions 2> /dev/null |
  grep -c '^  - frei0r\.quendle_')
[ "$listed" -eq 20 ] || { echo "melt lists $listed of the installed plugins, not 20" >&2; exit 1; }
echo "installed: lib/frei0r-1/quendle_*.so, listed by melt"
