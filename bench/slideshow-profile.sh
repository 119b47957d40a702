#!/usr/bin/env bash
# Where a photo slideshow's time goes, thread by thread: `quendle slideshow`
# on 10 photo-like JPEGs of 12 and 24 megapixels (makepictures' landscapes) at
# 1920x1080, 50 fps, to H.264, by default and with --cfr, under `perf record`
# (DWARF call graphs, 199 samples a second); then each thread's processor
# seconds and share of the wall time, the conversion-and-encode worker named.
#   bench/slideshow-profile.sh BIN_DIR
set -euo pipefail
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/a" "$dir/b" "$dir/show"
"$bin/makepictures" --photos "$dir/a" 4000x3000 & "$bin/makepictures" --photos "$dir/b" 6000x4000 & wait
photos=("$dir"/a/*.jpg "$dir"/b/*.jpg)
for i in $(seq 0 9); do ln "${photos[i % ${#photos[@]}]}" "$dir/show/img_$i.jpg"; done
hz=199
for mode in "" --cfr; do
  echo "quendle slideshow PHOTOS --size 1920x1080 --effects SpotIn,CirWipeIn,ZoomIn,MosaicIn,BurstIn,SpotOut ${mode:+$mode }-o show.mp4 (load $(cut -d' ' -f1,2 /proc/loadavg))"
  start=$(date +%s.%N)
  perf record -q -F $hz --call-graph dwarf,16384 -o "$dir/perf.data" -- \
    "$bin/quendle" slideshow "$dir/show" --size 1920x1080 \
    --effects SpotIn,CirWipeIn,ZoomIn,MosaicIn,BurstIn,SpotOut $mode -o "$dir/show.mp4" 2>"$dir/err.txt"
  wall=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
  perf script -i "$dir/perf.data" 2>/dev/null | "$(dirname "$0")/thread_shares.py" $hz "$wall"
  rm -f "$dir/perf.data"
done
