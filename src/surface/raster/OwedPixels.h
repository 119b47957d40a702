#pragma once
// Owed pixels: a bitmap whose pixels a drawing has not written yet, because
// they may never be looked at, and the calls that would have written them.
// They are drawn, from the bitmaps those calls read, before the owing bitmap
// is read or changed in any way and before a bitmap they read changes; a
// later drawing that covers them whole drops them instead. The bitmaps carry
// the marks (TBitmap::Owed, OwedReaders) that send these moments here.
#include "surface/raster/MaskedFrame.h"

namespace quendle {

namespace raster {

class TDrawBatch;

// Leaves the frame's work image and scratch owing what all of calls but the
// last draw on them. A debt the frame covers whole is dropped; another debt of
// either bitmap is drawn first, and so is this thread's oldest when the books
// are full. False (nothing owed) when they are full of other threads' debts.
bool OweMaskedFrame(const TMaskCalls& calls, const TMaskedFrame& frame);

// Draws the pixels b owes and those owed by any bitmap drawn from b: at once,
// or recorded into a batch, to be drawn before what it records next.
void SettleDebtsOf(const TBitmap& b, TDrawBatch* into = nullptr);

}  // namespace raster

}  // namespace quendle
