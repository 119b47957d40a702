#!/bin/sh
# Every fact about an effect stands in its row of the effect table
# (src/quendle/include/quendle/EffectList.h): no code of the libraries,
# programs, plugins, benchmarks, fuzz targets or examples tells effects apart
# by their codes or names (a case label or a comparison with one, a test of a
# name's "In" or "Out" ending, a switch over an effect). The table's own
# headers, EffectList.h and Effects.h, expand it; tests keep their own
# knowledge of the effects to check the table against. The patterns are first
# tried on lines that they must and must not find.
#   effect_table_check.sh SOURCE_DIR
set -eu
root="$1"
table="$root/src/quendle/include/quendle/EffectList.h"
names=$(sed -n 's/^ *X(\([A-Za-z]*\), *[0-9]*,.*/\1/p' "$table" | paste -sd '|' -)
count=$(printf '%s\n' "$names" | tr '|' '\n' | grep -c .)
[ "$count" -eq 20 ] || { echo "$table: found $count effect names, not 20" >&2; exit 1; }

e="($names)"
pattern="case +k$e\\b|[=!]= *k$e\\b|\\bk$e *[=!]=|[=!]= *\"$e\"|\"$e\" *[=!]="
pattern="$pattern|(ends_with|starts_with)\\(\"(In|Out)\"\\)|[=!]= *\"(In|Out)\"|switch *\\([^)]*[Ee]ffect"

must_find='    case kBurstOut:
  if (FEffect == kZoomIn) return;
  return kSpotOut != effect;
  if (name == "RollUp") x();
  return name.ends_with("Out");
  return name.substr(name.size() - 3) == "Out";
  switch (FEffect) {'
must_pass='  PlayButton(kWheelIn);
  if (FEffect == kIdle) return;
  const char* names[] = {"BurstOut", "BurstIn"};
  if (Running(TEffectDirection::In)) x();
  menu.addAction(paused ? "Play" : "Pause");'
printf '%s\n' "$must_find" | while IFS= read -r line; do
  printf '%s\n' "$line" | grep -qE "$pattern" || { echo "the check misses: $line" >&2; exit 1; }
done
if printf '%s\n' "$must_pass" | grep -E "$pattern"; then
  echo "the check wrongly finds the lines above" >&2
  exit 1
fi

cd "$root"
found=$(grep -rnE --include='*.cpp' --include='*.h' "$pattern" src tools plugins bench fuzz examples |
  grep -vE '^[^:]*/tests/|^src/quendle/include/quendle/(EffectList|Effects)\.h:' || true)
if [ -n "$found" ]; then
  printf '%s\n' "$found" >&2
  echo "the lines above tell effects apart outside the effect table: give the fact a column" >&2
  exit 1
fi
echo "no effect told apart outside the effect table"
