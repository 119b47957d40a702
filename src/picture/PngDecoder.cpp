// PNG through libpng: every bit depth and colour type, interlaced or not, with
// palette and tRNS transparency, expanded to 8-bit RGBA and laid on black.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

#include "picture/Decoders.h"
#include "quendle/surface/bitmapfile/BmpReader.h"

namespace quendle {

namespace {

constexpr const char* kFormat = "PNG";

// Deflate writes at most 258 bytes for a 2-bit length and distance pair.
constexpr std::int64_t kMaxInflateRatio = 1032;

std::uint32_t Be32(TBytes b, std::size_t at) {
  return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 |
         std::uint32_t(b[at + 3]);
}

// The bytes of compressed image data the file's IDAT chunks hold, as far as the
// file goes.
std::int64_t IdatBytes(TBytes file) {
  std::int64_t total = 0;
  for (std::size_t at = 8; at + 8 <= file.size();) {
    const std::uint32_t length = Be32(file, at);
    const bool idat = std::memcmp(file.data() + at + 4, "IDAT", 4) == 0;
    const std::size_t left = file.size() - at - 8;
    if (idat) total += std::int64_t(std::min<std::size_t>(length, left));
    if (length > left || std::memcmp(file.data() + at + 4, "IEND", 4) == 0) break;
    at += 8 + std::size_t(length) + 4;
  }
  return total;
}

// What libpng reports, kept until the decoder has left libpng.
struct TPngJob {
  TBytes File;
  std::size_t Offset = 8;
  const TAbandonFlag* Abandon = nullptr;
  bool RanOut = false;
  bool Abandoned = false;
  std::string Error;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* job = static_cast<TPngJob*>(png_get_io_ptr(png));
  if (length > job->File.size() - job->Offset) {
    job->RanOut = true;
    png_error(png, "read past the end");
  }
  std::memcpy(out, job->File.data() + job->Offset, length);
  job->Offset += length;
}

void OnError(png_structp png, png_const_charp message) {
  static_cast<TPngJob*>(png_get_error_ptr(png))->Error = message;
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// After every row (of every pass): leaves libpng once the decoding is abandoned.
void OnRow(png_structp png, png_uint_32, int) {
  auto* job = static_cast<TPngJob*>(png_get_io_ptr(png));
  if (job->Abandon && job->Abandon->load(std::memory_order_relaxed)) {
    job->Abandoned = true;
    png_error(png, "abandoned");
  }
}

[[noreturn]] void FailFromLibpng(const TPngJob& job) {
  if (job.Abandoned) throw EPictureAbandoned();
  if (job.RanOut || job.Error == "Not enough image data") FailTruncated(kFormat);
  if (job.Error.find("Out of memory") != std::string::npos) throw std::bad_alloc();
  FailCorrupt(kFormat);
}

struct TPngReader {
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  ~TPngReader() { png_destroy_read_struct(&Png, &Info, nullptr); }
};

// Asks libpng for 8-bit RGBA whatever the file stores.
void RequestRgba8(png_structp png, png_infop info) {
  const int colourType = png_get_color_type(png, info);
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  png_set_scale_16(png);
  if (!(colourType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
}

int OrientationOf(png_structp png, png_infop info) {
  png_uint_32 length = 0;
  png_bytep exif = nullptr;
  if (!png_get_eXIf_1(png, info, &length, &exif) || !exif) return 1;
  return ExifOrientation(TBytes(exif, length));
}

// The iCCP chunk's profile, inflated by libpng within its chunk limit.
std::vector<std::uint8_t> ProfileOf(png_structp png, png_infop info) {
  png_charp name = nullptr;
  int compression = 0;
  png_bytep profile = nullptr;
  png_uint_32 length = 0;
  if (!png_get_iCCP(png, info, &name, &compression, &profile, &length) || !profile) return {};
  return std::vector<std::uint8_t>(profile, profile + length);
}

// The steps that call into libpng; an error there returns through png_longjmp
// to the setjmp here, past no object that needs destroying.
bool RunLibpng(TPngReader& reader, TPngJob& job, const TPictureOptions& options, TDecodedPicture& out,
               std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(reader.Png))) return false;
  png_set_read_fn(reader.Png, &job, ReadFromMemory);
  png_set_read_status_fn(reader.Png, OnRow);
  png_set_sig_bytes(reader.Png, 8);
  png_set_user_limits(reader.Png, kMaxBitmapSide, kMaxBitmapSide);
  png_set_chunk_malloc_max(reader.Png, 8 << 20);
  png_read_info(reader.Png, reader.Info);
  const std::int64_t w = png_get_image_width(reader.Png, reader.Info);
  const std::int64_t h = png_get_image_height(reader.Png, reader.Info);
  const std::int64_t bits = std::int64_t(png_get_bit_depth(reader.Png, reader.Info)) *
                            png_get_channels(reader.Png, reader.Info);
  CheckClaimedSize(w, h, options);
  CheckDataHolds(kFormat, w, h, w * h * bits / 8 <= (IdatBytes(job.File) + 1) * kMaxInflateRatio);
  RequestRgba8(reader.Png, reader.Info);
  out.Image = ZeroImage(int(w), int(h));
  rows.resize(std::size_t(h));
  for (std::int64_t y = 0; y < h; ++y)
    rows[std::size_t(y)] = reinterpret_cast<png_bytep>(out.Image.Pixels.data() + y * w);
  png_read_image(reader.Png, rows.data());
  out.Orientation = OrientationOf(reader.Png, reader.Info);
  out.Profile = ProfileOf(reader.Png, reader.Info);
  return true;
}

// The size in the header, checked before libpng reads it (libpng's own limits
// then only stand behind this check).
void CheckHeaderSize(TBytes file, const TPictureOptions& options) {
  if (file.size() < 24 || std::memcmp(file.data() + 12, "IHDR", 4) != 0) return;
  CheckClaimedSize(Be32(file, 16), Be32(file, 20), options);
}

}  // namespace

TDecodedPicture DecodePng(TBytes file, const TPictureOptions& options) {
  CheckHeaderSize(file, options);
  TPngJob job;
  job.File = file;
  job.Abandon = options.Abandon;
  TPngReader reader;
  reader.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, OnError, OnWarning);
  if (!reader.Png) throw std::bad_alloc();
  reader.Info = png_create_info_struct(reader.Png);
  if (!reader.Info) throw std::bad_alloc();
  TDecodedPicture picture;
  std::vector<png_bytep> rows;
  if (!RunLibpng(reader, job, options, picture, rows)) FailFromLibpng(job);
  LayRgbaOnBlack(picture.Image, options.Abandon);
  return picture;
}

}  // namespace quendle
