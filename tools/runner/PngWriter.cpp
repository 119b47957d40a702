#include "runner/PngWriter.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace {

struct PngFile {
  FILE* f = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngFile() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    if (f) std::fclose(f);
  }
};

// Runs under libpng's setjmp error handling: only trivially destructible locals.
void WriteRows(PngFile& out, const TBitmap& bitmap, png_byte* row) {
  png_set_IHDR(out.png, out.info, png_uint_32(bitmap.Width()), png_uint_32(bitmap.Height()), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(out.png, out.info);
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint32_t* src = bitmap.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      row[std::size_t(x) * 3 + 0] = RedOf(src[x]);
      row[std::size_t(x) * 3 + 1] = GreenOf(src[x]);
      row[std::size_t(x) * 3 + 2] = BlueOf(src[x]);
    }
    png_write_row(out.png, row);
  }
  png_write_end(out.png, out.info);
}

}  // namespace

void WritePng(const std::string& path, const TBitmap& bitmap) {
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0)
    throw std::runtime_error("cannot write " + path + ": the picture is empty");
  const std::string tmp = path + ".tmp";
  std::vector<png_byte> row(std::size_t(bitmap.Width()) * 3);
  {
    PngFile out;
    out.f = std::fopen(tmp.c_str(), "wb");
    if (!out.f) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    out.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    out.info = out.png ? png_create_info_struct(out.png) : nullptr;
    bool ok = out.png && out.info;
    if (ok && setjmp(png_jmpbuf(out.png)) == 0) {
      png_init_io(out.png, out.f);
      WriteRows(out, bitmap, row.data());
    } else {
      ok = false;
    }
    if (!ok || std::fflush(out.f) != 0 || std::ferror(out.f)) {
      std::remove(tmp.c_str());
      throw std::runtime_error("cannot write " + path);
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::remove(tmp.c_str());
    throw std::runtime_error("cannot write " + path + ": " + ec.message());
  }
}
