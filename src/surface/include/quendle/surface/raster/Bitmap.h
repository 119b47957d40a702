#pragma once
// Pictures: the graphic kinds a picture can hold, and TBitmap, a 32-bit pixel
// raster (0x00RRGGBB, rows top-down) with its own canvas.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quendle/surface/raster/Color.h"
#include "quendle/surface/Export.h"

namespace quendle {

class TCanvas;

// What a picture holds. The component draws only from bitmaps; other kinds exist
// so that "does the picture hold a bitmap?" is a real question.
class QUENDLE_SURFACE_EXPORT TGraphic {
 public:
  virtual ~TGraphic() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
};

// Pixels decoded from a file, ready to be adopted by a bitmap.
struct QUENDLE_SURFACE_EXPORT TDecodedImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;  // Width * Height, rows top-down
};

class QUENDLE_SURFACE_EXPORT TBitmap final : public TGraphic {
 public:
  TBitmap();
  TBitmap(int width, int height);
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }

  // Changes the size; the pixel buffer is reallocated only when the size changes
  // (the contents are then black). Negative sides count as 0.
  void SetSize(int width, int height);

  std::uint32_t* Row(int y) { return FPixels.data() + std::size_t(y) * std::size_t(FWidth); }
  const std::uint32_t* Row(int y) const {
    return FPixels.data() + std::size_t(y) * std::size_t(FWidth);
  }
  std::uint32_t* Data() { return FPixels.data(); }
  const std::uint32_t* Data() const { return FPixels.data(); }

  TCanvas* Canvas() { return FCanvas.get(); }

  // Reads a Windows bitmap file. A file that cannot be opened raises EFOpenError,
  // one that is not a valid bitmap EInvalidGraphic; either way the bitmap keeps
  // its previous size and pixels.
  void LoadFromFile(const std::string& fileName);
  // Takes over decoded pixels (size and contents).
  void Adopt(TDecodedImage&& image);

 private:
  int FWidth = 0;
  int FHeight = 0;
  std::vector<std::uint32_t> FPixels;
  std::unique_ptr<TCanvas> FCanvas;
};

// Stand-ins for the non-bitmap graphic kinds a picture may hold.
class QUENDLE_SURFACE_EXPORT TIcon : public TGraphic {
 public:
  TIcon(int w = 32, int h = 32) : FW(w), FH(h) {}
  int Width() const override { return FW; }
  int Height() const override { return FH; }

 private:
  int FW, FH;
};

class QUENDLE_SURFACE_EXPORT TMetafile : public TGraphic {
 public:
  TMetafile(int w = 0, int h = 0) : FW(w), FH(h) {}
  int Width() const override { return FW; }
  int Height() const override { return FH; }

 private:
  int FW, FH;
};

}  // namespace quendle
