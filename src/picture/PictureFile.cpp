#include "picture/PictureFile.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "picture/ColourProfile.h"
#include "picture/Decoders.h"
#include "quendle/surface/bitmapfile/BmpReader.h"
#include "quendle/surface/text/PrintableText.h"

namespace {

bool StartsWith(TBytes bytes, std::string_view prefix, std::size_t at = 0) {
  return bytes.size() >= at + prefix.size() && std::memcmp(bytes.data() + at, prefix.data(), prefix.size()) == 0;
}

std::uint32_t Le32(TBytes b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}

// The bitmap's claimed size checked against the limit when its headers are
// there to read; anything else is left to the bitmap reader and its messages.
void CheckBmpSize(TBytes file, const TPictureOptions& options) {
  if (file.size() < 26) return;
  const std::uint32_t headerSize = Le32(file, 14);
  std::int64_t w = 0, h = 0;
  if (headerSize == 12) {
    w = std::int64_t(file[18] | file[19] << 8);
    h = std::int64_t(file[20] | file[21] << 8);
  } else if (headerSize >= 16) {
    w = std::int32_t(Le32(file, 18));
    h = std::int32_t(Le32(file, 22));
    h = h < 0 ? -h : h;
  }
  if (w > 0 && h > 0) CheckPictureLimit("the picture", w, h, options.MaxPixels);
}

TDecodedPicture DecodeBmpPicture(TBytes file, const TPictureOptions& options) {
  CheckBmpSize(file, options);
  try {
    return {DecodeBmp(file), 1};
  } catch (const EInvalidGraphic&) {
    FailPicture(TPictureFault::Corrupt, "not a valid BMP file");
  }
}

TDecodedPicture DecodeBySignature(TBytes file, const TPictureOptions& options) {
  if (StartsWith(file, "\x89PNG\r\n\x1a\n")) return DecodePng(file, options);
  if (StartsWith(file, "\xFF\xD8\xFF")) return DecodeJpeg(file, options);
  if (StartsWith(file, "GIF87a") || StartsWith(file, "GIF89a")) return DecodeGif(file, options);
  if (StartsWith(file, "RIFF") && StartsWith(file, "WEBP", 8)) return DecodeWebp(file, options);
  if (StartsWith(file, "BM")) return DecodeBmpPicture(file, options);
  FailPicture(TPictureFault::NotAPicture, "not a PNG, JPEG, GIF, WebP or BMP picture");
}

std::vector<std::uint8_t> ReadBytes(const std::string& fileName, const std::string& shownName) {
  if (fileName.find('\0') != std::string::npos)
    throw EFOpenError("cannot open picture " + shownName + ": the name holds a NUL byte");
  try {
    return ReadWholeFile(fileName);
  } catch (const EFOpenError&) {
    throw EFOpenError("cannot open picture " + shownName);
  } catch (const EInvalidGraphic&) {
    throw EPictureError(TPictureFault::TooLarge, "cannot read picture " + shownName +
                                                     ": the file is larger than the limit of " +
                                                     std::to_string(kMaxBitmapFileSize) + " bytes");
  }
}

}  // namespace

TDecodedPicture DecodePicture(TBytes bytes, const TPictureOptions& options) {
  TDecodedPicture picture = DecodeBySignature(bytes, options);
  if (!picture.Profile.empty())
    picture.ProfileNotice = ConvertToSrgb(picture.Image, picture.Profile).value_or("");
  if (options.Upright && picture.Orientation != 1)
    picture.Image = TurnUpright(std::move(picture.Image), picture.Orientation);
  return picture;
}

TDecodedPicture ReadPicture(const std::string& fileName, const TPictureOptions& options) {
  const std::string shownName = PrintableText(fileName);
  const std::vector<std::uint8_t> bytes = ReadBytes(fileName, shownName);
  TDecodedPicture picture;
  try {
    picture = DecodePicture(bytes, options);
  } catch (const EPictureError& e) {
    throw EPictureError(e.Fault(), "cannot read picture " + shownName + ": " + e.what());
  }
  if (!picture.ProfileNotice.empty() && options.OnNotice)
    options.OnNotice("the colour profile of " + shownName + " is ignored: " +
                     PrintableText(picture.ProfileNotice));
  return picture;
}

TDecodedImage ReadPictureFile(const std::string& fileName, const TPictureOptions& options) {
  return ReadPicture(fileName, options).Image;
}
