#pragma once
// Pictures from files that may come from anywhere: PNG, JPEG, GIF (the first
// frame), WebP (the first frame) and BMP, recognised by their first bytes only,
// their colours brought into sRGB from the ICC profile they embed (if any).
// Every claimed size is checked against a pixel limit and against what the
// file's data can hold before a picture-sized buffer is allocated, so a small
// hostile file cannot take much memory. Transparent parts come out as if laid
// on black.
#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <span>
#include <string>
#include <vector>

#include "quendle/surface/raster/Bitmap.h"
#include "quendle/base/Exceptions.h"

namespace quendle {

// The default largest picture, in pixels (1 GiB once decoded).
constexpr std::int64_t kDefaultPictureLimit = std::int64_t(1) << 28;

// Why a picture could not be decoded, for callers that act on the kind.
enum class TPictureFault {
  NotAPicture,  // none of the five signatures
  Truncated,    // the data ends early, or is too short for the size it claims
  Corrupt,      // the data breaks its format's rules
  Unsupported,  // a valid variant that is not decoded (arithmetic-coded JPEG, ...)
  TooLarge,     // larger than the pixel limit
  Empty,        // no pixels (a 0x0 picture, a GIF without an image)
};

// A picture that could not be decoded. The message is the reason, in words a
// person can act on; ReadPictureFile puts "cannot read picture NAME: " before it.
class EPictureError : public EInvalidGraphic {
 public:
  EPictureError(TPictureFault fault, const std::string& message)
      : EInvalidGraphic(message), FFault(fault) {}
  TPictureFault Fault() const { return FFault; }

 private:
  TPictureFault FFault;
};

// A picture file that could not be opened. The message names it and adds the
// system's reason ("cannot open picture NAME: Is a directory"); Brief() is
// the message without the reason.
class EPictureOpenError : public EFOpenError {
 public:
  EPictureOpenError(const std::string& brief, const std::string& reason)
      : EFOpenError(reason.empty() ? brief : brief + ": " + reason), FBrief(brief) {}
  const std::string& Brief() const { return FBrief; }

 private:
  std::string FBrief;
};

// Set from another thread to make a decoding stop early (a viewer that quits).
using TAbandonFlag = std::atomic<bool>;

// A decoding stopped because its abandon flag was set: no fault of the file.
class EPictureAbandoned : public std::runtime_error {
 public:
  EPictureAbandoned() : std::runtime_error("the decoding was abandoned") {}
};

struct TPictureOptions {
  // Pictures with more pixels are refused before anything is decoded.
  std::int64_t MaxPixels = kDefaultPictureLimit;
  // Turn and mirror the picture as its EXIF orientation says, so that it comes
  // out the way up a camera meant; by default the stored pixels are kept.
  bool Upright = false;
  // Told what was passed over without failing the picture (a colour profile
  // that cannot be used): one line naming the file, without a prefix.
  std::function<void(const std::string&)> OnNotice = {};
  // Asked between rows, scans and tiles of the work; once set, the decoding
  // raises EPictureAbandoned. None: the decoding always runs to its end.
  const TAbandonFlag* Abandon = nullptr;
};

struct TDecodedPicture {
  TDecodedImage Image;
  // The EXIF orientation the file stores (1 to 8; 1 when it stores none or an
  // invalid one), whether or not Image has been turned upright.
  int Orientation = 1;
  // The ICC profile the file embeds (JPEG APP2, PNG iCCP, WebP ICCP), as
  // stored; empty when it has none. Image is already converted from it.
  std::vector<std::uint8_t> Profile = {};
  // Why the profile was not used, or empty.
  std::string ProfileNotice = {};
};

// Decodes a picture file's bytes; raises EPictureError.
TDecodedPicture DecodePicture(std::span<const std::uint8_t> bytes, const TPictureOptions& options = {});

// Reads and decodes a file. A file that cannot be opened (or whose name holds
// a NUL byte) raises EFOpenError, one that cannot be decoded EPictureError; both
// messages name the file, with control characters and invalid UTF-8 escaped.
TDecodedImage ReadPictureFile(const std::string& fileName, const TPictureOptions& options = {});
TDecodedPicture ReadPicture(const std::string& fileName, const TPictureOptions& options = {});

// Raises EPictureError (TooLarge) when a w x h picture would pass the limit;
// what names the thing in the message ("the picture", "the box").
void CheckPictureLimit(const std::string& what, std::int64_t w, std::int64_t h, std::int64_t maxPixels);

// Whether a file's first bytes (kSignatureBytes of them, or all of a shorter
// file) start like one of the five formats; nothing is decoded.
constexpr std::size_t kSignatureBytes = 12;
bool HasPictureSignature(std::span<const std::uint8_t> head);

}  // namespace quendle
