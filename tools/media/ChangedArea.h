#pragma once
// Where a frame differs from the one before it, so that an animation stores
// only that part: WebP frames cover a rectangle of the canvas whose left and
// top are even.
#include "quendle/surface/raster/Bitmap.h"
#include "quendle/surface/raster/Geometry.h"

// The smallest rectangle outside which frame equals previous (both of one
// size), widened to an even left and top; empty when the two are equal.
TRect ChangedArea(const TBitmap& previous, const TBitmap& frame);

// Copies area (inside both bitmaps, which have one size) from from into to.
void CopyArea(const TBitmap& from, const TRect& area, TBitmap& to);
