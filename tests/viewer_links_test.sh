#!/bin/sh
# quendle-show plays shows in a window and writes no media: it links the show
# engine, the picture decoders and Qt, and none of the encoders' libraries nor
# any of the writers' code.
#   viewer_links_test.sh QUENDLE_SHOW
set -eu
needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
# What it does link is seen, so that an empty list cannot pass.
echo "$needed" | grep -q '^libQt6Widgets\.so' || { echo "$1 does not link Qt Widgets: $needed" >&2; exit 1; }
echo "$needed" | grep -q '^libjpeg\.so' || { echo "$1 does not link libjpeg: $needed" >&2; exit 1; }
if echo "$needed" | grep -E '^lib(avcodec|avformat|swresample|webpmux|deflate)\.so'; then
  echo "$1 links an encoder's library" >&2
  exit 1
fi
symbols=$(nm -C "$1")
echo "$symbols" | grep -q 'PlanTransitions' || { echo "$1: no show engine in its symbols" >&2; exit 1; }
if echo "$symbols" | grep -E 'avcodec_|avformat_|swr_|WebPAnimEncoder|libdeflate_|EGifOpen|WebPEncode|png_create_write|OpenFrameWriter|TVideoEncoder|WritePng|MakeSlideshow'; then
  echo "$1 holds encoder code" >&2
  exit 1
fi
echo "quendle-show links no encoder"
