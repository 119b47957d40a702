// Plays one effect with a generated picture on a manual clock, without any
// window, and writes the box's last frame as a PNG file.
//   headless [OUT.png]    (default: headless.png)
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

#include "quendle/Quendle.h"
#include "quendle/Version.h"
#include "quendle/headless/ManualClock.h"
#include "quendle/surface/object/Application.h"
#include "quendle/ShortNames.h"  // TQuendle for quendle::TQuendle, and so on

namespace {

// A 120 x 80 picture: red grows to the right, green downwards.
std::unique_ptr<TBitmap> MakePicture() {
  auto bitmap = std::make_unique<TBitmap>(120, 80);
  for (int y = 0; y < bitmap->Height(); ++y) {
    std::uint32_t* row = bitmap->Row(y);
    for (int x = 0; x < bitmap->Width(); ++x) {
      row[x] = std::uint32_t(x * 2) << 16 | std::uint32_t(y * 3) << 8 | 0x60;
    }
  }
  return bitmap;
}

// Encodes the bitmap into an open PNG stream; libpng reports a failure by
// jumping back here, so nothing with a destructor lives in this frame.
bool EncodePng(png_structp png, png_infop info, std::FILE* file, const TBitmap& bitmap,
               std::vector<png_byte>& row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, png_uint_32(bitmap.Width()), png_uint_32(bitmap.Height()), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint32_t* pixels = bitmap.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      row[std::size_t(x) * 3] = png_byte(pixels[x] >> 16);
      row[std::size_t(x) * 3 + 1] = png_byte(pixels[x] >> 8);
      row[std::size_t(x) * 3 + 2] = png_byte(pixels[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  return true;
}

// The box's pixels (0x00RRGGBB, rows top-down) as an 8-bit RGB PNG file.
bool WritePng(const char* path, const TBitmap& bitmap) {
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row(std::size_t(bitmap.Width()) * 3);
  bool ok = info && EncodePng(png, info, file, bitmap, row);
  png_destroy_write_struct(&png, &info);
  ok = std::fclose(file) == 0 && ok;
  if (!ok) std::remove(path);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "headless.png";

  TManualClockScope clock;                 // or a real event loop's scheduler
  TForm form(nullptr);                     // any windowed control can own the box
  form.Color = clBlack;
  auto* box = new TQuendle(&form);         // owned by the form, freed with it
  box->SetBounds(0, 0, 283, 230);
  box->Color = clBlack;
  box->ParentColor = false;
  box->Paint();                            // the box takes its colour as brush colour

  auto* picture = new TImage(&form);
  picture->AutoSize = true;
  picture->SetVisible(false);
  picture->Picture().SetGraphic(MakePicture());   // or LoadBitmapFromFile("photo.bmp")

  bool ended = false;
  box->SetImage(picture);                  // switches the component's timer on
  box->SetTipSize(5);
  box->SetStep(50);                        // the effect draws Step + 1 frames
  box->SetOnEffectEnd([&ended](TObject*) { ended = true; });
  box->BurstOut();

  clock.Clock().Advance(10 * 51);          // 51 ticks of 10 ms
  if (!ended) {
    std::cerr << "the effect did not end\n";
    return 1;
  }
  if (!WritePng(out, box->Surface())) {
    std::cerr << "cannot write " << out << '\n';
    return 1;
  }
  std::cout << "quendle " << quendle::kVersion << ": BurstOut played, " << out << " written\n";
  return 0;
}
