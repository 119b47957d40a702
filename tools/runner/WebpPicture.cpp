// A still WebP picture through libwebp's simple lossless encoder.
#include <webp/encode.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "runner/OutputFile.h"
#include "runner/PictureFormat.h"

void WriteWebpPicture(const std::string& path, const TBitmap& bitmap) {
  const int w = bitmap.Width(), h = bitmap.Height();
  if (w <= 0 || h <= 0) throw std::runtime_error("cannot write " + path + ": the picture is empty");
  // This test runs before the output object exists, so a refused picture throws without opening
  // the path.
  if (w > WEBP_MAX_DIMENSION || h > WEBP_MAX_DIMENSION)
    throw std::runtime_error("cannot write " + path + ": a WebP picture is at most " +
                             std::to_string(WEBP_MAX_DIMENSION) + " pixels a side");
  // The encoder takes packed three-byte pixels with no padding between rows, hence the stride of w
  // * 3: at w = 2, row 1 starts at byte 6.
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
  TOutputFile file(path);
  std::uint8_t* encoded = nullptr;
  // Returns 0 on failure. The buffer it allocates belongs to this function, so each way out below
  // releases it with WebPFree, including the one where Write throws.
  const std::size_t size = WebPEncodeLosslessRGB(rgb.data(), w, h, w * 3, &encoded);
  if (size == 0) {
    WebPFree(encoded);
    file.Fail("WebP encoder failed");
  }
  try {
    file.Write(encoded, size);
  } catch (...) {
    WebPFree(encoded);
    throw;
  }
  WebPFree(encoded);
  file.Commit();
}
