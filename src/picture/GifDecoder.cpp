// GIF through giflib: the first frame as a viewer shows it, on the logical
// screen at the frame's place, its transparent pixels (and the screen around
// it) laid on black.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "picture/Decoders.h"

namespace quendle {

namespace {

constexpr const char* kFormat = "GIF";

struct TGifSource {
  TBytes File;
  std::size_t Offset = 0;
  bool RanOut = false;  // giflib asked for bytes past the end
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int length) {
  auto* source = static_cast<TGifSource*>(gif->UserData);
  const std::size_t wanted = std::size_t(std::max(length, 0));
  const std::size_t n = std::min(wanted, source->File.size() - source->Offset);
  if (n < wanted) source->RanOut = true;
  std::memcpy(out, source->File.data() + source->Offset, n);
  source->Offset += n;
  return int(n);
}

// Whatever giflib calls an error once it ran out of bytes is the file's end.
[[noreturn]] void FailFromGiflib(int error, bool ranOut) {
  if (ranOut) FailTruncated(kFormat);
  switch (error) {
    case D_GIF_ERR_READ_FAILED:
    case D_GIF_ERR_EOF_TOO_SOON: FailTruncated(kFormat);
    case D_GIF_ERR_NOT_ENOUGH_MEM: throw std::bad_alloc();
    default: FailCorrupt(kFormat);
  }
}

struct TGifCloser {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using TGifFile = std::unique_ptr<GifFileType, TGifCloser>;

void Check(GifFileType* gif, int result) {
  if (result == GIF_ERROR) FailFromGiflib(gif->Error, static_cast<const TGifSource*>(gif->UserData)->RanOut);
}

// The most pixels LZW codes in so many bytes can stand for: the k-th code
// after a clear stands for at most k pixels, and none for more than 4096.
std::int64_t LzwPixelBound(std::int64_t dataBytes, int minCodeSize) {
  std::int64_t bits = dataBytes * 8, pixels = 0;
  int width = std::clamp(minCodeSize + 1, 2, 12);
  std::int64_t tableSize = (std::int64_t(1) << (width - 1)) + 2;
  for (std::int64_t k = 1; k < 4096 && bits >= width; ++k) {
    pixels += k;
    bits -= width;
    if (++tableSize == (std::int64_t(1) << width) && width < 12) ++width;
  }
  return pixels + bits / width * 4096;
}

// The bytes of the frame's LZW data, from the source's place just after the
// code size byte, as far as the file goes.
std::int64_t LzwDataBytes(const TGifSource& source) {
  std::int64_t total = 0;
  for (std::size_t at = source.Offset; at < source.File.size() && source.File[at] != 0;) {
    total += source.File[at];
    at += std::size_t(source.File[at]) + 1;
  }
  return total;
}

// Reads the records up to the first image; returns its transparent index.
int SkipToFirstImage(GifFileType* gif) {
  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    Check(gif, DGifGetRecordType(gif, &type));
    if (type == IMAGE_DESC_RECORD_TYPE) return transparent;
    if (type == TERMINATE_RECORD_TYPE) FailPicture(TPictureFault::Empty, "the GIF file holds no picture");
    if (type != EXTENSION_RECORD_TYPE) FailCorrupt(kFormat);
    int code = 0;
    GifByteType* block = nullptr;
    Check(gif, DGifGetExtension(gif, &code, &block));
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
      GraphicsControlBlock control{};
      if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) transparent = control.TransparentColor;
    }
    while (block) Check(gif, DGifGetExtensionNext(gif, &block));
  }
}

// The order in which an interlaced frame stores its rows: every 8th from 0,
// every 8th from 4, every 4th from 2, every 2nd from 1.
std::vector<int> RowOrder(int h, bool interlaced) {
  std::vector<int> order;
  order.reserve(std::size_t(h));
  if (!interlaced) {
    for (int y = 0; y < h; ++y) order.push_back(y);
    return order;
  }
  const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = start[pass]; y < h; y += step[pass]) order.push_back(y);
  return order;
}

// The frame's rows onto the canvas, clipped to it.
void PaintFrame(GifFileType* gif, const ColorMapObject& colours, int transparent, TDecodedImage& canvas,
                const TAbandonFlag* abandon) {
  const GifImageDesc& f = gif->Image;
  std::vector<GifPixelType> line(std::size_t(f.Width));
  for (int y : RowOrder(f.Height, f.Interlace)) {
    CheckAbandon(abandon);
    Check(gif, DGifGetLine(gif, line.data(), f.Width));
    const int cy = f.Top + y;
    if (cy >= canvas.Height) continue;
    std::uint32_t* row = canvas.Pixels.data() + std::size_t(cy) * std::size_t(canvas.Width);
    for (int x = 0; x < f.Width && f.Left + x < canvas.Width; ++x) {
      const int index = line[std::size_t(x)];
      if (index == transparent || index >= colours.ColorCount) continue;
      const GifColorType& c = colours.Colors[index];
      row[f.Left + x] = RGBColor(c.Red, c.Green, c.Blue);
    }
  }
}

}  // namespace

TDecodedPicture DecodeGif(TBytes file, const TPictureOptions& options) {
  TGifSource source{file};
  int error = 0;
  TGifFile gif(DGifOpen(&source, ReadFromMemory, &error));
  if (!gif) FailFromGiflib(error, source.RanOut);
  const int transparent = SkipToFirstImage(gif.get());
  Check(gif.get(), DGifGetImageDesc(gif.get()));
  const GifImageDesc& frame = gif->Image;
  // A screen that claims no size takes the frame's.
  const bool noScreen = gif->SWidth <= 0 || gif->SHeight <= 0;
  const std::int64_t w = noScreen ? std::int64_t(frame.Left) + frame.Width : gif->SWidth;
  const std::int64_t h = noScreen ? std::int64_t(frame.Top) + frame.Height : gif->SHeight;
  CheckClaimedSize(w, h, options);
  const std::int64_t framePixels = std::int64_t(frame.Width) * frame.Height;
  const std::int64_t bound = LzwPixelBound(LzwDataBytes(source), source.File[source.Offset - 1]);
  CheckDataHolds(kFormat, frame.Width, frame.Height, framePixels <= bound);
  CheckDataHolds(kFormat, w, h, w * h <= std::max(bound, kSparsePicturePixels));
  const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  if (!colours) FailCorrupt(kFormat, "the frame has no colour table");
  TDecodedPicture picture{ZeroImage(int(w), int(h)), 1};
  PaintFrame(gif.get(), *colours, transparent, picture.Image, options.Abandon);
  return picture;
}

}  // namespace quendle
