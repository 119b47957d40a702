#pragma once
// The chunks of an animated WebP file, so that frames encoded one by one (on
// any thread) can be put together in order: the file's header, the frames'
// ANMF chunks each holding one still picture's bitstream for a rectangle of
// the canvas, and the total size, which is known only at the end.
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "quendle/surface/raster/Geometry.h"

// The longest a frame can last, in milliseconds (24 bits).
constexpr std::int64_t kWebpMaxDurationMs = 0xFFFFFF;

// RIFF header (its size left 0 until PatchRiffSize), VP8X for an animation of
// width x height, and ANIM: opaque black background, looping for ever.
std::array<std::uint8_t, 44> WebpAnimationHeader(int width, int height);

// The ANMF chunk's header for a frame covering area (its left and top even)
// for durationMs, replacing what was there (no blending, no disposal), whose
// bitstream chunks take bitstreamBytes.
std::array<std::uint8_t, 24> WebpFrameHeader(const TRect& area, std::int64_t durationMs,
                                             std::size_t bitstreamBytes);

// The bitstream chunks (VP8 or VP8L, with ALPH when there is one) of a still
// WebP file as libwebp's encoder writes it, without the RIFF header and any
// VP8X chunk. Throws std::runtime_error when the file is not one.
std::span<const std::uint8_t> WebpBitstreamChunks(std::span<const std::uint8_t> file);

// Sets the RIFF size of a file of fileBytes in its first 8 bytes' last 4.
void PutRiffSize(std::uint8_t* sizeField, std::uint64_t fileBytes);
