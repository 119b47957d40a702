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

// A decoded picture that several owners hold at once and none changes: handed
// between threads and bitmaps without copying its pixels.
using TSharedImage = std::shared_ptr<const TDecodedImage>;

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

  // Changing access to a bitmap that shares its pixels first makes them its
  // own (a copy); reading never does.
  std::uint32_t* Row(int y) { return Data() + std::size_t(y) * std::size_t(FWidth); }
  const std::uint32_t* Row(int y) const { return Data() + std::size_t(y) * std::size_t(FWidth); }
  std::uint32_t* Data() {
    if (FShared || FOwed || FOwedReaders) [[unlikely]] BeforeWrite();
    return FPixels.data();
  }
  const std::uint32_t* Data() const {
    if (FOwed) [[unlikely]] SettleOwed();
    return FShared ? FShared->Pixels.data() : FPixels.data();
  }

  TCanvas* Canvas() { return FCanvas.get(); }

  // Reads a Windows bitmap file. A file that cannot be opened raises EFOpenError,
  // one that is not a valid bitmap EInvalidGraphic; either way the bitmap keeps
  // its previous size and pixels.
  void LoadFromFile(const std::string& fileName);
  // Takes over decoded pixels (size and contents).
  void Adopt(TDecodedImage&& image);
  // Shows a shared picture's pixels in place, without copying them, for as
  // long as nothing changes them here; a null image leaves the bitmap empty.
  // The first change copies them: it must happen on one thread, and a drawing
  // call onto this bitmap makes it before its rows go to the drawing threads.
  // Throws EInvalidGraphic when the pixels do not match the picture's size.
  void Share(TSharedImage image);
  bool SharesPixels() const { return FShared != nullptr; }
  // Gives the pixels away as a decoded picture, without copying them; the
  // bitmap is left empty (0 x 0).
  TDecodedImage Release();
  // Makes shared pixels the bitmap's own (drawing calls do this before they
  // draw on it).
  void OwnPixels();

  // Marks the raster layer keeps: the bitmap owes pixels that a drawing left
  // to be drawn when they are asked for, or such owed pixels are drawn from
  // it. Either way they are drawn before the bitmap is read (owed) or changed.
  void SetOwed(bool owed) { FOwed = owed; }
  bool Owed() const { return FOwed; }
  void CountOwedReader(int delta) const { FOwedReaders += delta; }
  int OwedReaders() const { return FOwedReaders; }

 private:
  void BeforeWrite();
  void SettleOwed() const;

  int FWidth = 0;
  int FHeight = 0;
  std::vector<std::uint32_t> FPixels;
  TSharedImage FShared;  // the pixels shown, when set; FPixels is then empty
  bool FOwed = false;
  mutable int FOwedReaders = 0;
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
