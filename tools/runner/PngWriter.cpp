/*
 * Encodes a bitmap as 8-bit RGB through libpng, which reports errors by longjmp. The callbacks
 * record the cause in a TPngSink and jump back to WritePng, which turns it into the output file's
 * exception outside libpng's frames. The overload taking a path also creates and commits the file;
 * the other leaves the commit to its caller.
 */
#include "runner/PngWriter.h"

#include <png.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// What libpng's callbacks saw go wrong: a write's errno or libpng's message.
struct TPngSink {
  int Fd = -1;
  int Errno = 0;
  char Message[128] = {};
};

void WriteData(png_structp png, png_bytep data, png_size_t size) {
  auto* sink = static_cast<TPngSink*>(png_get_io_ptr(png));
  sink->Errno = WriteAll(sink->Fd, data, size);
  // png_error does not return: it reaches OnError, which jumps. The errno stored above later takes
  // precedence over this text.
  if (sink->Errno != 0) png_error(png, "write failed");
}

// Given no flush function, libpng would use its default, which takes the io pointer for a FILE*;
// here it is a TPngSink.
void FlushData(png_structp) {}

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<TPngSink*>(png_get_error_ptr(png));
  // At most 127 characters are copied, so the zeroed last byte still ends the text.
  std::strncpy(sink->Message, message, sizeof sink->Message - 1);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

struct TPngWrite {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~TPngWrite() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  }
};

// Runs under libpng's setjmp error handling: only trivially destructible locals.
void WriteRows(TPngWrite& out, const TBitmap& bitmap, png_byte* row) {
  // One filter for every row instead of libpng's trial of all five: about
  // twice as fast at zlib's default level, the files within a few per cent.
  png_set_filter(out.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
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

void WritePng(TOutputFile& file, const TBitmap& bitmap) {
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) file.Fail("the picture is empty");
  // Allocated before setjmp, so a jump out of WriteRows skips no destructor. Each pixel takes
  // three bytes: a width of 100 needs 300.
  std::vector<png_byte> row(std::size_t(bitmap.Width()) * 3);
  TPngSink sink;
  sink.Fd = file.Fd();
  TPngWrite out;
  out.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
  out.info = out.png ? png_create_info_struct(out.png) : nullptr;
  if (!out.png || !out.info) file.Fail("out of memory");
  if (setjmp(png_jmpbuf(out.png)) == 0) {
    png_set_write_fn(out.png, &sink, WriteData, FlushData);
    WriteRows(out, bitmap, row.data());
    return;
  }
  if (sink.Errno != 0) file.FailWithErrno(sink.Errno);
  file.Fail(std::string("PNG encoder: ") + sink.Message);
}

void WritePng(const std::string& path, const TBitmap& bitmap) {
  // Checked before the TOutputFile exists, so an empty picture never creates a temporary file.
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0)
    throw std::runtime_error("cannot write " + path + ": the picture is empty");
  TOutputFile file(path);
  WritePng(file, bitmap);
  file.Commit();
}
