#pragma once
// The pixel work of each drawing call, confined to a band of destination rows.
// A call drawn whole passes every row of its destination; a call played in
// bands is drawn once per band, and together the bands give the same pixels,
// because every destination row depends only on the call's arguments and on
// rows of other bitmaps (a call whose source is its destination is never
// split). Arguments are as the caller passed them; each function clips once,
// against the destination and the band.
#include <cstdint>

#include "quendle/surface/raster/Canvas.h"

namespace quendle {

namespace raster {

// Destination rows [Top, Bottom).
struct TRowBand {
  int Top = 0, Bottom = 0;
};

inline TRowBand AllRows(const TBitmap& b) { return TRowBand{0, b.Height()}; }

// The destination rectangle a call may write: the bitmap cut down to the band.
inline TRect BandBounds(const TBitmap& b, TRowBand band) {
  return TRect{0, band.Top, b.Width(), band.Bottom}.Intersected(TRect{0, 0, b.Width(), b.Height()});
}

// A backdrop as the band players read it (none when Bitmap is null).
struct TBackdropPlane {
  const TBitmap* Bitmap = nullptr;
  int OriginX = 0, OriginY = 0;
};

void FillRectRows(TBitmap& dst, const TRect& r, TColor color, TRowBand band);
// w and h above 0.
void BitBltRows(TBitmap& dst, int x, int y, int w, int h, const TBitmap& src, int sx, int sy,
                TRop rop, TRowBand band);
// ShowBackdropBlock's transfer in the band; w and h above 0.
void ShowBackdropRows(TBitmap& dst, std::int64_t x, std::int64_t y, std::int64_t w,
                      std::int64_t h, const TBackdropPlane& backdrop, TRowBand band);
// One tile of BitBltTiles, over the backdrop if any; w and h above 0.
void BitBltTileRows(TBitmap& dst, const TTileBlit& t, int w, int h, const TBitmap& src, TRop rop,
                    const TBackdropPlane& backdrop, TRowBand band);
// The tiles in turn; w and h above 0.
void BitBltTilesRows(TBitmap& dst, const TTileBlit* tiles, std::size_t count, int w, int h,
                     const TBitmap& src, TRop rop, const TBackdropPlane& backdrop, TRowBand band);
// The same onto a bitmap that holds the rows from origin on (a band drawn
// aside): row y goes to its row y - origin. Tiles, backdrop and band as the
// call gave them; the band within the rows held.
void BitBltTilesRows(TBitmap& dst, int origin, const TTileBlit* tiles, std::size_t count, int w,
                     int h, const TBitmap& src, TRop rop, const TBackdropPlane& backdrop,
                     TRowBand band);
// Whether mosaic block (i, j) of w x h samples beyond sample's bitmap.
bool SampleBeyond(const TBitmap& sample, std::int64_t i, std::int64_t j, int w, int h);
// Whether a grid of blocks lies well inside 32-bit coordinates (and has blocks).
bool BlocksFitPlainRange(int x, int y, int w, int h, int cols, int rows);
// The grid's fills in the band, row by row; for a grid that fits the plain range.
void FillBlockRowsInOrder(TBitmap& dst, int x, int y, int w, int h, int cols, int rows,
                          const TBitmap& sample, TRowBand band);
// The backdrop over each block of the grid sampled beyond sample, in the band.
void ShowBackdropBeyond(TBitmap& dst, int x, int y, int w, int h, int cols, int rows,
                        const TBitmap& sample, const TBackdropPlane& backdrop, TRowBand band);
// TCanvas::FillBlocks' blocks in the band, over the backdrop if any.
void FillBlocksRows(TBitmap& dst, int x, int y, int w, int h, int cols, int rows,
                    const TBitmap& sample, const TBackdropPlane& backdrop, TRowBand band);
// No extent 0.
void StretchBltRows(TBitmap& dst, int x, int y, int w, int h, const TBitmap& src, int sx, int sy,
                    int sw, int sh, TRop rop, TRowBand band);
// The ellipse in box (corners in order, not empty), or with pie set the sector
// from the radial through p3 to the one through p4.
void PaintShapeRows(TBitmap& dst, const TRect& box, bool pie, TPoint p3, TPoint p4, TColor pen,
                    TColor brush, TRowBand band);

// The destination block of a stretch, before clipping.
TRect StretchedBlock(int x, int y, int w, int h);

}  // namespace raster

}  // namespace quendle
