#!/usr/bin/env bash
# The video encoders' settings side by side on a slideshow's own frames: four
# generated landscape photos, 1 s holds and the default 51-tick transitions
# at 1920x1080, 50 frames a second, every frame stored (as with --cfr), written by quendle slideshow as PNG frames and brought to the
# yuv420p BT.709 frames its encoders get. Each setting encodes those frames
# with the same libraries the program links (libx264, libvpx-vp9, through the
# ffmpeg program) at the program's default --crf: wall time (median of
# ROUNDS), frames per second, file size and PSNR against the frames it was
# given, with the load average. The ffmpeg program is a tool here only.
#   bench/encoder-settings.sh BIN_DIR [ROUNDS]   (scripts/bench --encoders)
set -euo pipefail
bin="$1"
rounds="${2:-3}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/photos"
"$bin/makepictures" --photos "$work/photos" 1920x1080
"$bin/quendle" slideshow "$work/photos" --size 1920x1080 --fps 50 --hold 1 -o "$work/frames" 2>/dev/null
ffmpeg -nostdin -v error -framerate 50 -i "$work/frames/frame-%05d.png" \
  -vf "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p" "$work/show.y4m"
rm -r "$work/frames"
frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
  -of csv=p=0 "$work/show.y4m")

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
seconds() { # the wall time of a command, in seconds (bash's own timer)
  local TIMEFORMAT=%3R
  { time "$@" >/dev/null 2>&1; } 2>&1
}
psnr() { # the average PSNR (all planes) of a video against the frames it was made from
  ffmpeg -nostdin -i "$1" -i "$work/show.y4m" -lavfi psnr -f null - 2>&1 |
    sed -n 's/.*PSNR .* average:\([0-9.inf]*\) .*/\1/p'
}
load() { cut -d' ' -f1,2 /proc/loadavg; }

echo "Encoders on $frames frames of a 1920x1080 slideshow (1 s holds, 51-tick transitions), median of $rounds"
printf '  %-44s %7s %7s %9s %7s  %s\n' setting "s" fps "KB" "PSNR" "load 1/5 min"
row() { # name, output extension, encoder arguments...
  local name="$1" ext="$2"
  shift 2
  local before out="$work/out.$ext" s
  before=$(load)
  s=$(for _ in $(seq "$rounds"); do
        seconds ffmpeg -nostdin -y -i "$work/show.y4m" -g 100 "$@" "$out"
      done | median)
  printf '  %-44s %7.2f %7.1f %9.0f %7.2f  %s, %s\n' "$name" "$s" \
    "$(awk -v f="$frames" -v s="$s" 'BEGIN { print f / s }')" \
    "$(awk -v b="$(stat -c %s "$out")" 'BEGIN { print b / 1024 }')" "$(psnr "$out")" "$before" "$(load)"
}
for preset in ultrafast superfast veryfast faster fast medium; do
  row "libx264 crf 20 preset $preset" mp4 -c:v libx264 -preset "$preset" -crf 20
done
row "libx264 crf 20 preset veryfast tune stillimage" mp4 -c:v libx264 -preset veryfast -tune stillimage -crf 20
# Lower crf for the faster presets, to compare sizes at the PSNR of fast's crf 20.
row "libx264 crf 19 preset faster" mp4 -c:v libx264 -preset faster -crf 19
row "libx264 crf 18 preset veryfast" mp4 -c:v libx264 -preset veryfast -crf 18
vp9=(-c:v libvpx-vp9 -crf 31 -b:v 0 -row-mt 1 -threads 16)
for speed in 5 6 7 8; do
  row "libvpx-vp9 crf 31 realtime cpu-used $speed tiles 4" webm "${vp9[@]}" -deadline realtime \
    -cpu-used "$speed" -tile-columns 2
done
row "libvpx-vp9 crf 31 good cpu-used 5 tiles 4" webm "${vp9[@]}" -deadline good -cpu-used 5 -tile-columns 2
echo "  PSNR: ffmpeg's psnr filter, all planes, against the frames the encoder was given"
