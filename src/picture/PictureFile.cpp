/*
 * Reads a picture file, picks a decoder by its first bytes and finishes the result. ReadPicture
 * loads the bytes through ReadBytes and hands them to DecodePicture, which decodes, converts the
 * colours and then turns the image if asked. Errors from the inner steps carry only a reason; the
 * file-level functions catch them and put the escaped file name in front, keeping the fault kind.
 */
#include "picture/PictureFile.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "picture/ColourProfile.h"
#include "picture/Decoders.h"
#include "picture/OpenFailure.h"
#include "quendle/surface/bitmapfile/BmpReader.h"
#include "quendle/surface/text/PrintableText.h"

namespace quendle {

namespace {

bool StartsWith(TBytes bytes, std::string_view prefix, std::size_t at = 0) {
  // The size is compared first, so memcmp never reads past a short input.
  return bytes.size() >= at + prefix.size() && std::memcmp(bytes.data() + at, prefix.data(), prefix.size()) == 0;
}

std::uint32_t Le32(TBytes b, std::size_t at) {
  // Each byte is widened before its shift, so the top one cannot land in an int's sign bit.
  // Callers must have checked that at + 4 bytes exist.
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}

// Whether the bitmap's header says RLE8 or RLE4, and then whether its stream
// (from the pixel offset on) can describe w x h pixels.
bool RleStreamHolds(TBytes file, std::int64_t w, std::int64_t h) {
  // The compression field ends at byte 30 + 4 = 34. True here means no objection, not that the
  // data was found sufficient.
  if (file.size() < 34) return true;
  const std::uint32_t compression = Le32(file, 30);
  if (compression != 1 && compression != 2) return true;
  const std::uint32_t offset = Le32(file, 10);
  // An offset at or past the end counts as an empty stream; the unsigned subtraction would wrap
  // otherwise. Offset 1078 in a 1500-byte file leaves 422 bytes.
  const std::int64_t stream = offset < file.size() ? std::int64_t(file.size() - offset) : 0;
  return w * h <= MostRlePixels(stream);
}

// The bitmap's claimed size checked against the limit and against what an RLE
// stream can describe when its headers are there to read; anything else is
// left to the bitmap reader and its messages.
void CheckBmpSize(TBytes file, const TPictureOptions& options) {
  if (file.size() < 26) return;
  const std::uint32_t headerSize = Le32(file, 14);
  std::int64_t w = 0, h = 0;
  // The 12-byte header stores 16-bit unsigned sides: bytes 0x80 0x02 give 128 + 512 = 640. Longer
  // ones store signed 32-bit sides. Sizes 13 to 15 leave both at 0, and the check ends below.
  if (headerSize == 12) {
    w = std::int64_t(file[18] | file[19] << 8);
    h = std::int64_t(file[20] | file[21] << 8);
  } else if (headerSize >= 16) {
    w = std::int32_t(Le32(file, 18));
    h = std::int32_t(Le32(file, 22));
    // A negative height marks rows stored top-down. It is already 64 bits wide, so even
    // -2147483648 can be negated.
    h = h < 0 ? -h : h;
  }
  if (w <= 0 || h <= 0) return;
  CheckPictureLimit("the picture", w, h, options.MaxPixels);
  if (headerSize >= 40) CheckDataHolds("BMP", w, h, RleStreamHolds(file, w, h));
}

TDecodedPicture DecodeBmpPicture(TBytes file, const TPictureOptions& options) {
  // Kept outside the try: EPictureError derives from EInvalidGraphic, so a TooLarge raised here
  // would otherwise be reported as Corrupt.
  CheckBmpSize(file, options);
  try {
    return {DecodeBmp(file), 1};
  } catch (const EInvalidGraphic&) {
    FailPicture(TPictureFault::Corrupt, "not a valid BMP file");
  }
}

enum class TFormat { Png, Jpeg, Gif, Webp, Bmp, None };

// The format by the first bytes; kFileStartBytes of them are enough.
TFormat FormatOf(TBytes start) {
  if (StartsWith(start, "\x89PNG\r\n\x1a\n")) return TFormat::Png;
  if (StartsWith(start, "\xFF\xD8\xFF")) return TFormat::Jpeg;
  if (StartsWith(start, "GIF87a") || StartsWith(start, "GIF89a")) return TFormat::Gif;
  // Bytes 4 to 7 hold the RIFF size, which differs between files, so they are skipped.
  if (StartsWith(start, "RIFF") && StartsWith(start, "WEBP", 8)) return TFormat::Webp;
  if (StartsWith(start, "BM")) return TFormat::Bmp;
  return TFormat::None;
}

[[noreturn]] void FailNotAPicture() {
  FailPicture(TPictureFault::NotAPicture, "not a PNG, JPEG, GIF, WebP or BMP picture");
}

TDecodedPicture DecodeBySignature(TBytes file, const TPictureOptions& options) {
  switch (FormatOf(file)) {
    case TFormat::Png: return DecodePng(file, options);
    case TFormat::Jpeg: return DecodeJpeg(file, options);
    case TFormat::Gif: return DecodeGif(file, options);
    case TFormat::Webp: return DecodeWebp(file, options);
    case TFormat::Bmp: return DecodeBmpPicture(file, options);
    case TFormat::None: break;
  }
  FailNotAPicture();
}

std::vector<std::uint8_t> ReadBytes(const std::string& fileName, const std::string& shownName) {
  // c_str() ends at the first NUL for the system, so such a name would open a different file.
  if (fileName.find('\0') != std::string::npos)
    throw EFOpenError("cannot open picture " + shownName + ": the name holds a NUL byte");
  try {
    // A file of no known signature is refused from its first bytes, unread.
    return ReadWholeFile(fileName, [](TBytes start) {
      if (FormatOf(start) == TFormat::None) FailNotAPicture();
    });
  } catch (const EFOpenError&) {
    throw EPictureOpenError("cannot open picture " + shownName, OpenFailureReason(fileName));
  } catch (const EPictureError& e) {
    // Must stay ahead of the EInvalidGraphic handler, its base class, or a refused signature would
    // be reported as an oversized file.
    throw EPictureError(e.Fault(), "cannot read picture " + shownName + ": " + e.what());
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
  // Orientation keeps its stored value after the turn. With 6, a 4000x3000 image comes out
  // 3000x4000.
  if (options.Upright && picture.Orientation != 1)
    picture.Image = TurnUpright(std::move(picture.Image), picture.Orientation, options.Abandon);
  return picture;
}

TDecodedPicture ReadPicture(const std::string& fileName, const TPictureOptions& options) {
  const std::string shownName = PrintableText(fileName);
  const std::vector<std::uint8_t> bytes = ReadBytes(fileName, shownName);
  TDecodedPicture picture;
  try {
    // Only EPictureError gets the name added; EPictureAbandoned and std::bad_alloc pass through
    // unchanged.
    picture = DecodePicture(bytes, options);
  } catch (const EPictureError& e) {
    throw EPictureError(e.Fault(), "cannot read picture " + shownName + ": " + e.what());
  }
  // An empty std::function would throw when called, hence the test. The picture is returned either
  // way.
  if (!picture.ProfileNotice.empty() && options.OnNotice)
    options.OnNotice("the colour profile of " + shownName + " is ignored: " +
                     PrintableText(picture.ProfileNotice));
  return picture;
}

TDecodedImage ReadPictureFile(const std::string& fileName, const TPictureOptions& options) {
  return ReadPicture(fileName, options).Image;
}

}  // namespace quendle
