// A batch's masked frames: the calls between BeginMasked and EndMasked are
// kept aside; when they form a masked frame the batch records one pass that
// draws the box and leaves the work image and the scratch owing their pixels,
// otherwise it records the calls as they came. Observers saw each call as it
// was made either way.
#include "quendle/surface/raster/MaskedSequence.h"
#include "surface/raster/DrawBatch.h"
#include "surface/raster/MaskedFrame.h"
#include "surface/raster/OwedPixels.h"

namespace quendle {

namespace raster {

void TDrawBatch::BeginMasked() {
  if (FKeeping) RecordKeptCalls();
  FKept->Count = 0;
  FKeeping = true;
}

bool TDrawBatch::KeepMasked(const TMaskCall& call) {
  if (FKept->Count == TMaskCalls::kCapacity) {
    RecordKeptCalls();
    return false;
  }
  FKept->Items[FKept->Count++] = call;
  return true;
}

void TDrawBatch::RecordCall(const TMaskCall& c) {
  // Owed pixels drawn while a frame's calls are kept aside go before them.
  const bool keeping = FKeeping;
  FKeeping = false;
  switch (c.Kind) {
    case TMaskCall::TKind::Fill: FillRect(*c.Dst, c.Rect, c.Color); break;
    case TMaskCall::TKind::Shape: Shape(*c.Dst, c.Rect, c.Pie, c.P3, c.P4, c.Pen, c.Color); break;
    case TMaskCall::TKind::Blit: BitBlt(*c.Dst, c.X, c.Y, c.W, c.H, *c.Src, c.SX, c.SY, c.Rop); break;
  }
  FKeeping = keeping;
}

void TDrawBatch::RecordKeptCalls() {
  FKeeping = false;
  for (int i = 0; i < FKept->Count; ++i) RecordCall(FKept->Items[i]);
  FKept->Count = 0;
}

void TDrawBatch::EndMasked() {
  if (!FKeeping) return;
  TMaskedFrame frame;
  if (!RecogniseMaskedFrame(*FKept, frame)) {
    RecordKeptCalls();
    return;
  }
  FKeeping = false;
  // Calls already recorded on these bitmaps are drawn before any of them is
  // marked: the drawing threads never meet an owed bitmap.
  const TBitmap* touched[] = {frame.Work, frame.Ground};
  bool first = Writes(frame.Picture) || (frame.Backdrop && Writes(frame.Backdrop));
  for (const TBitmap* b : touched) first = first || (b && (Writes(b) || Reads(b)));
  if (first) Flush();
  if (OweMaskedFrame(*FKept, frame))
    RecordMasked(frame);
  else
    RecordKeptCalls();
}

}  // namespace raster

TMaskedSequence::TMaskedSequence() : FBatch(raster::RecordingBatch()) {
  if (FBatch) FBatch->BeginMasked();
}

TMaskedSequence::~TMaskedSequence() {
  // A scope closed within the sequence has recorded the calls already.
  if (FBatch && raster::RecordingBatch() == FBatch) FBatch->EndMasked();
}

}  // namespace quendle
