#pragma once
// TCanvas: drawing on a bitmap with a current brush, pen and font, and the
// device-context calls (BitBlt, StretchBlt, Ellipse on a handle) that work on a
// canvas's Handle. Every call clips once, at entry, against its destination
// bitmap; zero or negative extents and fully clipped calls draw nothing.
#include <cstddef>
#include <string>
#include <string_view>

#include "quendle/surface/raster/Bitmap.h"
#include "quendle/surface/raster/Color.h"
#include "quendle/surface/raster/Geometry.h"
#include "quendle/surface/Export.h"

namespace quendle {

class IDrawObserver;

struct QUENDLE_SURFACE_EXPORT TBrush {
  TColor Color = clWhite;
};

struct QUENDLE_SURFACE_EXPORT TPen {
  TColor Color = clBlack;
};

enum class TFontStyle { Regular, Bold };

struct QUENDLE_SURFACE_EXPORT TFont {
  std::string Name = "ＭＳ Ｐゴシック";
  int Height = -15;  // negative: the em height in pixels
  TColor Color = clWindowText;
  TFontStyle Style = TFontStyle::Regular;
  friend bool operator==(const TFont&, const TFont&) = default;
};

// Raster operations of the block transfers.
enum class TRop { SRCCOPY, SRCAND, SRCINVERT };
constexpr TRop SRCCOPY = TRop::SRCCOPY;
constexpr TRop SRCAND = TRop::SRCAND;
constexpr TRop SRCINVERT = TRop::SRCINVERT;

class TCanvas;
struct TBackdropSource;  // BeyondSource.h
// A device context: the canvas itself, carrying its current pen, brush and font.
using HDC = TCanvas*;

class QUENDLE_SURFACE_EXPORT TCanvas {
 public:
  explicit TCanvas(TBitmap* target) : FTarget(target) {}
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TBrush Brush;
  TPen Pen;
  TFont Font;

  // Fills r (right and bottom exclusive) with the brush colour.
  void FillRect(const TRect& r);
  // A grid of w x h blocks, columns outer: block (i, j), i < cols, j < rows,
  // filled at (x + i w, y + j h) in the colour of sample's pixel (i w, j h), as
  // FillRect calls with the brush set to that colour, each seen by the observer;
  // the brush is left at the last block's colour. w and h above 0. Over a
  // backdrop, each block whose sample lies beyond sample's bitmap shows the
  // backdrop after its fill (ShowBackdropBlock).
  void FillBlocks(int x, int y, int w, int h, int cols, int rows, const TCanvas& sample,
                  const TBackdropSource* backdrop = nullptr);
  // Ellipse inscribed in (x1, y1, x2, y2): filled with the brush, outlined with the pen.
  void Ellipse(int x1, int y1, int x2, int y2);
  // Sector of the ellipse in (x1, y1, x2, y2), counter-clockwise on screen from the
  // radial through (x3, y3) to the radial through (x4, y4); equal directions give
  // the whole ellipse.
  void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  // Text in the font colour on an opaque background of the brush colour, its cell's
  // top-left corner at (x, y).
  void TextOut(int x, int y, const std::string& text);
  // The pixel's colour; black outside the bitmap.
  TColor Pixels(int x, int y) const;

  HDC Handle() { return this; }
  TBitmap& Target() const { return *FTarget; }
  int SurfaceWidth() const { return FTarget->Width(); }
  int SurfaceHeight() const { return FTarget->Height(); }

  // Drawing-call tracing: with an observer set, every call made on this canvas
  // (or on its handle) is reported before clipping, under the given name.
  void SetTrace(IDrawObserver* observer, std::string name) {
    FObserver = observer;
    FTraceName = std::move(name);
  }
  IDrawObserver* Observer() const { return FObserver; }
  const std::string& TraceName() const { return FTraceName; }

 private:
  TBitmap* FTarget;
  IDrawObserver* FObserver = nullptr;
  std::string FTraceName;
};

// Copies a w x h block from (sx, sy) of src to (x, y) of dst. SRCAND stores
// destination AND source, SRCINVERT destination XOR source. Source pixels
// outside the source bitmap read as black.
QUENDLE_SURFACE_EXPORT bool BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, TRop rop);
// One tile of BitBltTiles: where it goes and where it comes from.
struct QUENDLE_SURFACE_EXPORT TTileBlit {
  int X = 0, Y = 0, SX = 0, SY = 0;
};
// BitBlt(dst, t.X, t.Y, w, h, src, t.SX, t.SY, rop) for every tile t in turn,
// each call seen by the observer as that BitBlt. Inside a TBandedDrawing
// scope the tiles are read when the drawing is done: they must stay as they
// are until the scope finishes. Over a backdrop, each tile's BitBlt is followed
// by the backdrop shown over the parts of its source block beyond src
// (ForEachPartBeyond, ShowBackdropBlock).
QUENDLE_SURFACE_EXPORT bool BitBltTiles(HDC dst, const TTileBlit* tiles, std::size_t count, int w,
                                        int h, HDC src, TRop rop,
                                        const TBackdropSource* backdrop = nullptr);
// Fills tiles [first, last) of the storage a BitBltPlacedTiles call draws.
// Called for disjoint ranges at once, on any of the drawing threads.
class QUENDLE_SURFACE_EXPORT ITilePlacer {
 public:
  virtual ~ITilePlacer() = default;
  virtual void Place(std::size_t first, std::size_t last) const = 0;
  // Places tiles [first, last) into apart[0, last - first) and not into the
  // storage; false (nothing placed) for a placer that only fills the storage.
  virtual bool PlaceApart(std::size_t first, std::size_t last, TTileBlit* apart) const {
    (void)first, (void)last, (void)apart;
    return false;
  }
};
// BitBltTiles of the count tiles that placer puts into tiles: the same calls,
// trace and pixels as placing them all and then calling BitBltTiles. While a
// batch records with tiles to sort into bands, each range is placed and
// sorted by the same drawing thread, while its tiles are in that thread's
// cache (placed apart, where the placer can, so that they never reach the
// storage or memory). Otherwise every tile is placed into the storage before
// the call returns; when placing throws, nothing of this call is drawn or
// recorded and the exception is thrown here.
QUENDLE_SURFACE_EXPORT bool BitBltPlacedTiles(HDC dst, const TTileBlit* tiles, std::size_t count,
                                              const ITilePlacer& placer, int w, int h, HDC src,
                                              TRop rop, const TBackdropSource* backdrop = nullptr);
// Room a tile lister may use while it lists one band's tiles: the drawing
// thread's own, kTileListBytes, aligned for any tile or index.
constexpr std::size_t kTileListBytes = std::size_t(1) << 20;
struct TTileListScratch {
  void* Bytes = nullptr;
  std::size_t Size = 0;
};
// Takes the runs of tiles a lister hands over, in turn.
class QUENDLE_SURFACE_EXPORT ITileRuns {
 public:
  virtual void Take(const TTileBlit* tiles, std::size_t count) const = 0;

 protected:
  ~ITileRuns() = default;
};
// Lists the tiles of a BitBltListedTiles call one band of rows at a time.
class QUENDLE_SURFACE_EXPORT ITileLister {
 public:
  virtual ~ITileLister() = default;
  // Hands runs every tile that meets rows [top, bottom) of the destination
  // (0 <= top < bottom <= its height) and is not wholly left or right of it
  // (width pixels wide), placed as the call's placer would place it, in call
  // order, each once. Tiles that miss those pixels may be among them (they
  // draw nothing there). Called for several bands at once, on any of the
  // drawing threads, each with its own scratch.
  virtual void List(int top, int bottom, int width, TTileListScratch scratch,
                    const ITileRuns& runs) const = 0;
};
// BitBltPlacedTiles, except that while a batch records (and no observer
// watches) the tiles are not placed at all: each band, when it is drawn, asks
// lister for the tiles that meet it, so that no frame places every tile and
// sorts them into bands first. lister must then stay as it is until the scope
// finishes, and the storage is left as it was. Same calls, trace and pixels.
QUENDLE_SURFACE_EXPORT bool BitBltListedTiles(HDC dst, const TTileBlit* tiles, std::size_t count,
                                              const ITilePlacer& placer,
                                              const ITileLister& lister, int w, int h, HDC src,
                                              TRop rop, const TBackdropSource* backdrop = nullptr);
// Scales the sw x sh block at (sx, sy) of src into the w x h block at (x, y) of dst
// (nearest neighbour). A negative w (h) mirrors that axis; the block then reaches
// left (up) from x (y).
QUENDLE_SURFACE_EXPORT bool StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                TRop rop);
// The ellipse inscribed in (l, t, r, b), with the handle's brush and pen.
QUENDLE_SURFACE_EXPORT bool Ellipse(HDC dc, int l, int t, int r, int b);

}  // namespace quendle
