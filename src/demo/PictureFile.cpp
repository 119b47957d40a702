#include "demo/PictureFile.h"

#include <stb_image.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

#include "surface/BmpReader.h"
#include "surface/Exceptions.h"

namespace {

bool HasBmpExtension(const std::string& fileName) {
  if (fileName.size() < 4) return false;
  std::string ext = fileName.substr(fileName.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".bmp";
}

bool StartsLikeBmp(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

[[noreturn]] void FailRead(const std::string& fileName, const std::string& why) {
  throw EInvalidGraphic("cannot read picture " + fileName + ": " + why);
}

std::vector<std::uint8_t> ReadBytes(const std::string& fileName) {
  try {
    return ReadWholeFile(fileName);
  } catch (const EFOpenError&) {
    throw EFOpenError("cannot open picture " + fileName);
  } catch (const EInvalidGraphic&) {
    FailRead(fileName, "the file is too large");
  }
}

struct TStbFree {
  void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

// RGBA from stb, each colour weighted by its alpha (laid on black).
TDecodedImage DecodeWithStb(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
  const int length = int(bytes.size());  // ReadWholeFile keeps files below 2^30 bytes
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels))
    FailRead(fileName, std::string("not a PNG, JPEG, GIF or BMP picture (") +
                           stbi_failure_reason() + ")");
  if (w <= 0 || h <= 0 || w > kMaxBitmapSide || h > kMaxBitmapSide ||
      std::int64_t(w) * h > kMaxBitmapPixels)
    FailRead(fileName, "the picture is too large");
  std::unique_ptr<stbi_uc, TStbFree> rgba(
      stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4));
  if (!rgba) FailRead(fileName, stbi_failure_reason());

  TDecodedImage image;
  image.Width = w;
  image.Height = h;
  image.Pixels.resize(std::size_t(w) * std::size_t(h));
  const stbi_uc* p = rgba.get();
  for (std::uint32_t& pixel : image.Pixels) {
    auto weigh = [a = p[3]](stbi_uc c) { return std::uint8_t((c * a + 127) / 255); };
    pixel = RGBColor(weigh(p[0]), weigh(p[1]), weigh(p[2]));
    p += 4;
  }
  return image;
}

}  // namespace

TDecodedImage ReadPictureFile(const std::string& fileName) {
  const std::vector<std::uint8_t> bytes = ReadBytes(fileName);
  if (!HasBmpExtension(fileName) && !StartsLikeBmp(bytes)) return DecodeWithStb(fileName, bytes);
  try {
    return DecodeBmp(bytes);
  } catch (const EInvalidGraphic&) {
    FailRead(fileName, "not a valid BMP file");
  }
}

void OpenPictureFile(TQuendle& box, TImage& image, const std::string& fileName) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->Adopt(ReadPictureFile(fileName));
  image.Picture().SetGraphic(std::move(bitmap));
  box.SetImage(&image);
}
