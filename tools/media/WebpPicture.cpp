// A still WebP picture through libwebp, lossless, with the settings of its
// simple lossless encoder (WebPEncodeLosslessRGB), spelled out so that a
// failure tells its reason.
#include <webp/encode.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "media/EncodeMemory.h"
#include "media/OutputFile.h"
#include "media/PictureFormat.h"

namespace {

// The quality libwebp's simple lossless encoder works at.
constexpr float kSimpleLosslessQuality = 70;

// Packs the rows without padding, as the stride of width * 3 given to WebPPictureImportRGB
// expects: at 1920 pixels a row, row 2 starts at byte 11520.
std::vector<std::uint8_t> RgbBytes(const TBitmap& bitmap) {
  const int w = bitmap.Width(), h = bitmap.Height();
  // Widened before multiplying, so that a large picture does not overflow int.
  std::vector<std::uint8_t> rgb(std::size_t(w) * std::size_t(h) * 3);
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* src = bitmap.Row(y);
    std::uint8_t* dst = rgb.data() + std::size_t(y) * std::size_t(w) * 3;
    for (int x = 0; x < w; ++x) {
      dst[3 * x] = RedOf(src[x]);
      dst[3 * x + 1] = GreenOf(src[x]);
      dst[3 * x + 2] = BlueOf(src[x]);
    }
  }
  return rgb;
}

// Encodes into memory, which the caller clears; std::bad_alloc when libwebp
// runs out of memory.
void Encode(const TOutputFile& file, const TBitmap& bitmap, WebPMemoryWriter& memory) {
  const std::vector<std::uint8_t> rgb = RgbBytes(bitmap);
  WebPConfig config;
  WebPPicture picture;
  if (!WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, kSimpleLosslessQuality) ||
      !WebPPictureInit(&picture))
    file.Fail("libwebp version mismatch");
  // Set after the preset, which fills the whole configuration and would reset it.
  config.lossless = 1;
  // Set before the import, so that the pixels are kept as ARGB and not converted to YUV, which
  // would lose colour detail.
  picture.use_argb = 1;
  picture.width = bitmap.Width();
  picture.height = bitmap.Height();
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &memory;
  const bool imported = WebPPictureImportRGB(&picture, rgb.data(), bitmap.Width() * 3) != 0;
  const bool encoded = imported && WebPEncode(&config, &picture) != 0;
  // Read before the picture is freed. Success and failure both pass through the one
  // WebPPictureFree, ahead of the throws below.
  const WebPEncodingError error = picture.error_code;
  WebPPictureFree(&picture);
  // A failed import is taken as lack of memory, since WriteWebpPicture has already checked the
  // sides.
  if (!imported || error == VP8_ENC_ERROR_OUT_OF_MEMORY ||
      error == VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY)
    throw std::bad_alloc();
  if (!encoded) file.Fail("WebP encoder failed (error " + std::to_string(int(error)) + ")");
}

}  // namespace

void WriteWebpPicture(const std::string& path, const TBitmap& bitmap) {
  const int w = bitmap.Width(), h = bitmap.Height();
  // The sides are checked before the output file is opened.
  if (w <= 0 || h <= 0) throw std::runtime_error("cannot write " + path + ": the picture is empty");
  if (w > WEBP_MAX_DIMENSION || h > WEBP_MAX_DIMENSION)
    throw std::runtime_error("cannot write " + path + ": a WebP picture is at most " +
                             std::to_string(WEBP_MAX_DIMENSION) + " pixels a side");
  EncodingIn(path, [&] {
    TOutputFile file(path);
    WebPMemoryWriter memory;
    // WebPMemoryWriter has no destructor, so it is initialised before the try and cleared on both
    // paths. Commit is reached only when neither Encode nor Write has thrown.
    WebPMemoryWriterInit(&memory);
    try {
      Encode(file, bitmap, memory);
      file.Write(memory.mem, memory.size);
    } catch (...) {
      WebPMemoryWriterClear(&memory);
      throw;
    }
    WebPMemoryWriterClear(&memory);
    file.Commit();
  });
}
