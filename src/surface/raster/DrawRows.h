#pragma once
// The pixel work of each drawing call, confined to a band of destination rows.
// A call drawn whole passes every row of its destination; a call played in
// bands is drawn once per band, and together the bands give the same pixels,
// because every destination row depends only on the call's arguments and on
// rows of other bitmaps (a call whose source is its destination is never
// split). Arguments are as the caller passed them; each function clips once,
// against the destination and the band.
#include "quendle/surface/raster/Canvas.h"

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

void FillRectRows(TBitmap& dst, const TRect& r, TColor color, TRowBand band);
// w and h above 0.
void BitBltRows(TBitmap& dst, int x, int y, int w, int h, const TBitmap& src, int sx, int sy,
                TRop rop, TRowBand band);
// The tiles in turn; w and h above 0.
void BitBltTilesRows(TBitmap& dst, const TTileBlit* tiles, std::size_t count, int w, int h,
                     const TBitmap& src, TRop rop, TRowBand band);
// TCanvas::FillBlocks' blocks in the band.
void FillBlocksRows(TBitmap& dst, int x, int y, int w, int h, int cols, int rows,
                    const TBitmap& sample, TRowBand band);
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
