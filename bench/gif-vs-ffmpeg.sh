#!/usr/bin/env bash
# The GIF of a photo show beside ffmpeg's: four generated landscape photos at
# 640x400, the default show (2.5 s holds, 51-tick transitions) at 50 frames a
# second, written by quendle slideshow as PNG frames and as a GIF; ffmpeg
# makes its GIF from those same PNG frames with palettegen and paletteuse
# (its defaults: one palette for the whole, Sierra-2-4A dithering). Both
# GIFs are decoded by ffmpeg and compared with the frames (its psnr filter,
# over all frames). Times are medians of three runs each, taking turns, with
# the load average before and after. The ffmpeg program is a peer here only.
#   bench/gif-vs-ffmpeg.sh BIN_DIR   (scripts/bench --gif builds and runs it)
set -euo pipefail
bin="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/photos"
"$bin/makepictures" --photos "$work/photos" 640x400
show=("$bin/quendle" slideshow "$work/photos" --size 640x400 --fps 50)
"${show[@]}" -o "$work/frames" 2>/dev/null
frames=$(find "$work/frames" -name 'frame-*.png' | wc -l)

seconds() { # the wall time of a command, in seconds
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }'
}
median() { sort -n | sed -n 2p; } # of three
load() { cut -d' ' -f1,2 /proc/loadavg; }
load_before=$(load)
ours_runs=() theirs_runs=()
for _ in 1 2 3; do
  ours_runs+=("$(seconds "${show[@]}" -o "$work/ours.gif")")
  theirs_runs+=("$(seconds ffmpeg -nostdin -y -framerate 50 -i "$work/frames/frame-%05d.png" \
    -vf "split[a][b];[a]palettegen[p];[b][p]paletteuse" "$work/ffmpeg.gif")")
done
ours_s=$(printf '%s\n' "${ours_runs[@]}" | median)
theirs_s=$(printf '%s\n' "${theirs_runs[@]}" | median)

psnr() { # the average PSNR of a GIF against the frames, over every frame
  ffmpeg -nostdin -i "$1" -framerate 50 -i "$work/frames/frame-%05d.png" \
    -lavfi "[0:v]format=rgb24[a];[1:v]format=rgb24[b];[a][b]psnr" -f null - 2>&1 |
    sed -n 's/.*PSNR .* average:\([0-9.inf]*\) .*/\1/p' | awk '{ printf "%.2f", $1 }'
}
ours_db=$(psnr "$work/ours.gif")
theirs_db=$(psnr "$work/ffmpeg.gif")
ours_b=$(stat -c %s "$work/ours.gif")
theirs_b=$(stat -c %s "$work/ffmpeg.gif")

echo "GIF of a photo show: 4 photos at 640x400, $frames frames at 50 a second;" \
  "seconds: median of 3 runs; load 1/5 min before, after: $load_before, $(load)"
printf '  %-28s %10s %8s %9s\n' "" "bytes" "seconds" "PSNR dB"
printf '  %-28s %10s %8.2f %9s\n' "quendle slideshow" "$ours_b" "$ours_s" "$ours_db"
printf '  %-28s %10s %8.2f %9s\n' "ffmpeg palettegen+paletteuse" "$theirs_b" "$theirs_s" "$theirs_db"
printf '  size ratio (ours over ffmpeg'"'"'s): %s\n' "$(awk -v a="$ours_b" -v b="$theirs_b" 'BEGIN { printf "%.2f", a / b }')"
