#include "surface/raster/DrawBatch.h"

#include <algorithm>
#include <initializer_list>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <memory>
#include <thread>

#include "quendle/surface/raster/DrawThreads.h"
#include "surface/raster/DrawBatchCalls.h"
#include "surface/raster/DrawPool.h"
#include "surface/raster/DrawRows.h"
#include "surface/raster/MaskedFrame.h"
#include "surface/raster/OwedPixels.h"
#include "surface/raster/ThreadScratch.h"
#include "quendle/surface/raster/Trace.h"

namespace quendle {

namespace raster {

namespace {

thread_local TDrawBatch* tRecording = nullptr;

// Bands of 2^kFirstShift rows until a batch has seen its bitmaps; then of as
// many rows as give the tallest of them about three bands per thread (enough to
// even out the work, few enough that a call spanning the bitmap is not split
// too often), never fewer than 8 rows, so that a tile of a few rows seldom
// falls in two.
constexpr int kFirstShift = 5;
constexpr int kFewestShift = 3;
constexpr int kMostShift = 12;
constexpr int kBandsPerThread = 3;
constexpr int kChosenShift = -1;
std::atomic<int> gBandShift{kChosenShift};

int ChosenShift(int tallest, int threads) {
  if (tallest <= 0) return kFirstShift;
  int shift = kFewestShift;
  while (shift < kMostShift && (tallest >> shift) > kBandsPerThread * threads) ++shift;
  return shift;
}

// After a scope that sorted tiles into bands: no more rows than keep a band of
// the widest destination within half a core's own cache. A band's tiles come
// from anywhere in their source, so the band's rows stay in the cache between
// its fill and its tiles only when they leave room for the source rows; and
// the many bands even out the threads' work, which tiles make uneven. Never
// more bands than a batch holds.
constexpr std::int64_t kTiledBandBytes = 512 << 10;
int TiledShift(int shift, int tallest, int widest, int mostBands) {
  while (shift > kFewestShift &&
         (std::int64_t(widest) * std::int64_t(sizeof(std::uint32_t)) << shift) > kTiledBandBytes &&
         (tallest >> (shift - 1)) < mostBands)
    --shift;
  return shift;
}

// What a call is charged beyond its pixels when the crew is sized, and the
// work below which one more thread costs more than it saves.
constexpr std::int64_t kCallCharge = 16;
constexpr std::int64_t kDefaultWorkPerThread = 1 << 16;
}  // namespace

std::atomic<std::int64_t> gWorkPerThread{kDefaultWorkPerThread};

namespace {

TRect BoundsOf(const TBitmap& b) { return TRect{0, 0, b.Width(), b.Height()}; }

}  // namespace

std::atomic<int> gRecordingThreads{0};

TDrawBatch* ThisThreadsBatch() { return tRecording; }

void SetBandTuning(int rowsShift, std::int64_t workPerThread) {
  gBandShift.store(rowsShift >= 0 ? std::min(rowsShift, 20) : kChosenShift,
                   std::memory_order_relaxed);
  gWorkPerThread.store(workPerThread > 0 ? workPerThread : kDefaultWorkPerThread,
                       std::memory_order_relaxed);
}

void TDrawBatch::TFreeTiles::operator()(TTileBlit* p) const {
  std::allocator<TTileBlit>().deallocate(p, kMaxBinned);
}

TDrawBatch::TDrawBatch() = default;
TDrawBatch::~TDrawBatch() = default;

void TDrawBatch::Arm(int threads) {
  if (!FChunks) {
    FChunks = std::make_unique<TChunk[]>(kChunks);
    FBands = std::make_unique<TBandList[]>(kMaxBands);
    FExtras = std::make_unique<TExtra[]>(kMaxExtras);
    FBinned.reset(std::allocator<TTileBlit>().allocate(kMaxBinned));
    FBinRuns = std::make_unique<std::uint32_t[]>(std::size_t(kBinParts) * (kMaxBands + 1));
    FKept = std::make_unique<TMaskCalls>();
    FMasked = std::make_unique<TMaskedFrame[]>(kMaxMasked);
  }
  FThreads = threads;
  const int shift = gBandShift.load(std::memory_order_relaxed);
  FShift = shift >= 0 ? shift : ChosenShift(FTallestBefore, threads);
  if (shift < 0 && FTiledBefore) FShift = TiledShift(FShift, FTallestBefore, FWidestBefore, kMaxBands);
  FWorkPerThread = gWorkPerThread.load(std::memory_order_relaxed);
  ReserveThreadScratch();
  tRecording = this;
  gRecordingThreads.fetch_add(1, std::memory_order_relaxed);
}

void TDrawBatch::Disarm() {
  tRecording = nullptr;
  gRecordingThreads.fetch_sub(1, std::memory_order_relaxed);
  Flush();
  FTallestBefore = FTallest;
  FWidestBefore = FWidest;
  FTiledBefore = FTiled;
  FTallest = FWidest = 0;
  FTiled = false;
}

bool TDrawBatch::Writes(const TBitmap* b) const {
  return std::find(FWritten, FWritten + FWrittenCount, b) != FWritten + FWrittenCount;
}

bool TDrawBatch::Reads(const TBitmap* b) const {
  return std::find(FRead, FRead + FReadCount, b) != FRead + FReadCount;
}

bool TDrawBatch::ReadsAcross(const TBitmap* b) const {
  const TBitmap* const* at = std::find(FRead, FRead + FReadCount, b);
  return at != FRead + FReadCount && FReadAcross[at - FRead];
}

void TDrawBatch::NoteRead(const TBitmap* b, bool across) {
  const TBitmap* const* at = std::find(FRead, FRead + FReadCount, b);
  if (at == FRead + FReadCount) {
    FRead[FReadCount] = b;
    FReadAcross[FReadCount++] = across;
  } else {
    FReadAcross[at - FRead] |= across;
  }
}

void TDrawBatch::BeforeRead(const TBitmap& b) {
  if (FKeeping && FKept->Refers(&b)) RecordKeptCalls();
  if (Writes(&b)) Flush();
}

void TDrawBatch::BeforeChange(const TBitmap& b) {
  if (FKeeping && FKept->Refers(&b)) RecordKeptCalls();
  if (Writes(&b) || Reads(&b)) Flush();
}

bool TDrawBatch::Admit(TBitmap& dst, const TBitmap* src, std::int64_t top,
                       std::int64_t bottom, bool needsExtra, const TBitmap* src2,
                       bool srcRowsAligned) {
  // Owed pixels the call reads or draws over are drawn first, and so are
  // those drawn from the bitmap it changes.
  if (dst.Owed() || dst.OwedReaders()) SettleDebtsOf(dst, this);
  if (src && src->Owed()) SettleDebtsOf(*src, this);
  if (src2 && src2->Owed()) SettleDebtsOf(*src2, this);
  // Shared pixels are copied here, on this thread, not by the first band
  // that writes them.
  if (dst.SharesPixels()) dst.OwnPixels();
  if (src == &dst || src2 == &dst) {
    Flush();
    return false;
  }
  const std::int64_t firstBand = top >> FShift, lastBand = (bottom - 1) >> FShift;
  if (lastBand >= kMaxBands || lastBand - firstBand + 1 > kChunks) {
    Flush();
    return false;
  }
  // A call that reads what the batch draws, or draws what it reads, follows it;
  // except where every such read is of the reader's own destination rows: band
  // b then reads only rows that band b draws, earlier in its list.
  const bool dependent = (src && !srcRowsAligned && Writes(src)) || (src2 && Writes(src2)) ||
                         ReadsAcross(&dst);
  const int newReads = (src && !Reads(src)) + (src2 && src2 != src && !Reads(src2));
  const bool full = FUsedChunks + (lastBand - firstBand + 1) > kChunks ||
                    (needsExtra && FExtraCount == kMaxExtras) ||
                    (!Writes(&dst) && FWrittenCount == kMaxBitmaps) ||
                    FReadCount + newReads > kMaxBitmaps;
  if (dependent || full) Flush();
  if (!Writes(&dst)) FWritten[FWrittenCount++] = &dst;
  if (src) NoteRead(src, !srcRowsAligned);
  if (src2) NoteRead(src2, true);
  return true;
}

void TDrawBatch::Add(const TCall& call, std::int64_t top, std::int64_t bottom,
                     std::int64_t pixels) {
  const int firstBand = int(top >> FShift), lastBand = int((bottom - 1) >> FShift);
  for (int b = firstBand; b <= lastBand; ++b) {
    TBandList& list = FBands[b];
    if (list.Tail < 0 || FChunks[list.Tail].Count == kChunkCalls) {
      const int chunk = FUsedChunks++;
      FChunks[chunk].Count = 0;
      FChunks[chunk].Next = -1;
      if (list.Tail < 0)
        list.Head = chunk;
      else
        FChunks[list.Tail].Next = chunk;
      list.Tail = chunk;
    }
    TChunk& tail = FChunks[list.Tail];
    tail.Calls[tail.Count++] = call;
  }
  FBandCount = std::max(FBandCount, lastBand + 1);
  FTallest = std::max(FTallest, call.Dst->Height());
  FWidest = std::max(FWidest, call.Dst->Width());
  FWork += pixels + kCallCharge;
}

void TDrawBatch::FillRect(TBitmap& dst, const TRect& r, TColor color) {
  if (FKeeping && KeepMasked(TMaskCall::Fill(dst, r, color))) return;
  const TRect clipped = r.Intersected(BoundsOf(dst));
  if (clipped.IsEmpty()) return;
  if (!Admit(dst, nullptr, clipped.Top, clipped.Bottom, false)) {
    FillRectRows(dst, r, color, AllRows(dst));
    return;
  }
  TCall call;
  call.SetOp(TDrawOp::FillRect);
  call.Dst = &dst;
  call.SetArgs({r.Left, r.Top, r.Right, r.Bottom, std::int32_t(color)});
  Add(call, clipped.Top, clipped.Bottom, clipped.Width() * clipped.Height());
}

void TDrawBatch::BitBlt(TBitmap& dst, int x, int y, int w, int h, const TBitmap& src, int sx,
                        int sy, TRop rop) {
  if (FKeeping && KeepMasked(TMaskCall::Blit(dst, x, y, w, h, src, sx, sy, rop))) return;
  const TRect clipped = RectFromExtent(x, y, w, h).Intersected(BoundsOf(dst));
  if (clipped.IsEmpty()) return;
  // With sy == y each destination row reads the source row of its own number.
  if (!Admit(dst, &src, clipped.Top, clipped.Bottom, false, nullptr, sy == y)) {
    BitBltRows(dst, x, y, w, h, src, sx, sy, rop, AllRows(dst));
    return;
  }
  TCall call;
  call.SetOp(TDrawOp::BitBlt);
  call.SetRop(rop);
  call.Dst = &dst;
  call.Src = &src;
  call.SetArgs({x, y, w, h, sx, sy});
  Add(call, clipped.Top, clipped.Bottom, clipped.Width() * clipped.Height());
}

void TDrawBatch::StretchBlt(TBitmap& dst, int x, int y, int w, int h, const TBitmap& src,
                            int sx, int sy, int sw, int sh, TRop rop) {
  if (FKeeping) RecordKeptCalls();
  const TRect clipped = StretchedBlock(x, y, w, h).Intersected(BoundsOf(dst));
  if (clipped.IsEmpty()) return;
  if (!Admit(dst, &src, clipped.Top, clipped.Bottom, true)) {
    StretchBltRows(dst, x, y, w, h, src, sx, sy, sw, sh, rop, AllRows(dst));
    return;
  }
  TCall call;
  call.SetOp(TDrawOp::StretchBlt);
  call.SetRop(rop);
  call.Dst = &dst;
  call.Src = &src;
  call.SetArgs({x, y, w, h, sx, sy});
  call.Extra = std::uint32_t(FExtraCount);
  FExtras[FExtraCount] = TExtra{};
  FExtras[FExtraCount].SW = sw;
  FExtras[FExtraCount++].SH = sh;
  Add(call, clipped.Top, clipped.Bottom, clipped.Width() * clipped.Height());
}

void TDrawBatch::Shape(TBitmap& dst, const TRect& box, bool pie, TPoint p3, TPoint p4,
                       TColor pen, TColor brush) {
  if (FKeeping && KeepMasked(TMaskCall::Shape(dst, box, pie, p3, p4, pen, brush))) return;
  const TRect clipped = box.Intersected(BoundsOf(dst));
  if (clipped.IsEmpty()) return;
  if (!Admit(dst, nullptr, clipped.Top, clipped.Bottom, pie)) {
    PaintShapeRows(dst, box, pie, p3, p4, pen, brush, AllRows(dst));
    return;
  }
  TCall call;
  call.SetOp(pie ? TDrawOp::Pie : TDrawOp::Ellipse);
  call.Dst = &dst;
  call.SetArgs(
      {box.Left, box.Top, box.Right, box.Bottom, std::int32_t(pen), std::int32_t(brush)});
  if (pie) {
    call.Extra = std::uint32_t(FExtraCount);
    FExtras[FExtraCount] = TExtra{};
    FExtras[FExtraCount].P3 = p3;
    FExtras[FExtraCount++].P4 = p4;
  }
  Add(call, clipped.Top, clipped.Bottom, clipped.Width() * clipped.Height());
}

void TDrawBatch::Tiles(TBitmap& dst, const TTileBlit* tiles, std::size_t count, int w, int h,
                       const TBitmap& src, TRop rop, const TBackdropPlane& backdrop,
                       const ITilePlacer* placer, const ITileLister* lister) {
  if (FKeeping) RecordKeptCalls();
  const bool drawn = count != 0 && dst.Width() != 0 && dst.Height() != 0;
  if (!drawn || !Admit(dst, &src, 0, dst.Height(), true, backdrop.Bitmap)) {
    if (placer) PlaceAllTiles(*placer, count);
    if (drawn) BitBltTilesRows(dst, tiles, count, w, h, src, rop, backdrop, AllRows(dst));
    return;
  }
  // Sorted (and placed) before the call takes its place: a placer that
  // throws leaves nothing of it recorded. Listed tiles are neither.
  const bool binned = !lister && BinTiles(dst, tiles, count, w, h, placer);
  if (lister) FTiled = true;
  TCall call;
  call.Kind = kTilesKind;
  call.SetRop(rop);
  call.Dst = &dst;
  call.Src = &src;
  call.SetArgs({w, h});
  call.Extra = std::uint32_t(FExtraCount);
  TExtra& extra = FExtras[FExtraCount++];
  extra = TExtra{};
  extra.Tiles = tiles;
  extra.TileCount = count;
  extra.Backdrop = backdrop;
  extra.Binned = binned;
  extra.Lister = lister;
  const std::int64_t pixels = std::int64_t(std::min<std::size_t>(count, INT32_MAX)) *
                              std::min<std::int64_t>(std::int64_t(w) * h, INT32_MAX);
  Add(call, 0, dst.Height(), pixels + std::int64_t(std::min<std::size_t>(count, INT32_MAX)) * kCallCharge);
}

namespace {

// The rows of dst a tile of w x h at (x, y) covers, as bands [first, last];
// false when it covers none (also when it lies wholly left or right of dst).
bool TileBands(const TTileBlit& t, int w, int h, const TBitmap& dst, int shift, int& first,
               int& last) {
  const std::int64_t x = t.X, y = t.Y;
  if (x >= dst.Width() || x + w <= 0) return false;
  const int height = dst.Height();
  const std::int64_t top = std::max<std::int64_t>(y, 0);
  const std::int64_t bottom = std::min<std::int64_t>(y + h, height);
  if (top >= bottom) return false;
  first = int(top >> shift);
  last = int((bottom - 1) >> shift);
  return true;
}

}  // namespace

std::atomic<std::uint64_t> gPlacedAsSorted{0};

void PlaceAllTiles(const ITilePlacer& placer, std::size_t count) {
  if (count == 0) return;
  constexpr int kParts = 64;
  ForEachPart(kParts, [&](int part) {
    placer.Place(count * std::size_t(part) / kParts, count * std::size_t(part + 1) / kParts);
  });
}

namespace {

// Tiles [first, last) placed: apart, in this thread's scratch, where the
// placer can place them there and they fit, else into the storage (with no
// placer, as they are there).
const TTileBlit* PlacePart(const ITilePlacer* placer, const TTileBlit* tiles, std::size_t first,
                           std::size_t last) {
  if (!placer) return tiles + first;
  const TTileListScratch scratch = TileListScratch();
  auto* apart = static_cast<TTileBlit*>(scratch.Bytes);
  if (apart && (last - first) * sizeof(TTileBlit) <= scratch.Size &&
      placer->PlaceApart(first, last, apart))
    return apart;
  placer->Place(first, last);
  return tiles + first;
}

}  // namespace

bool TDrawBatch::BinTiles(const TBitmap& dst, const TTileBlit* tiles, std::size_t count, int w,
                          int h, const ITilePlacer* placer) {
  const int bands = int(((std::int64_t(dst.Height()) - 1) >> FShift) + 1);
  if (FHasBinned || h <= 0 || bands > kMaxBands || count > kMaxBinned) {
    if (placer) PlaceAllTiles(*placer, count);
    return false;
  }
  const int shift = FShift;
  std::atomic<bool> overflowed{false}, apart{false};
  // Each part sorts its own tiles into its own share of the storage, in one
  // pass on the drawing threads: it places them (with a placer), counts their
  // memberships by band, makes the counts the ends of its bands' runs, and
  // fills each run from its end, walking its tiles backwards, so that every
  // run keeps call order and each end has come down to its run's start.
  ForEachPart(kBinParts, [&](int part) {
    std::uint32_t* ends = BinEnds(part);
    std::fill(ends, ends + bands + 1, 0u);
    const std::size_t first = count * std::size_t(part) / kBinParts;
    const std::size_t last = count * std::size_t(part + 1) / kBinParts;
    // The part's tiles: placed apart in the thread's scratch where they can
    // be, else into the storage.
    const TTileBlit* placed = PlacePart(placer, tiles, first, last);
    if (placed != tiles + first) apart.store(true, std::memory_order_relaxed);
    int b0, b1;
    for (std::size_t i = 0; i < last - first; ++i)
      if (TileBands(placed[i], w, h, dst, shift, b0, b1))
        for (int b = b0; b <= b1; ++b) ++ends[b];
    std::uint64_t end = std::uint64_t(part) * kPartBinned;
    for (int b = 0; b <= bands; ++b) ends[b] = std::uint32_t(std::min(end += ends[b], kMaxBinned));
    if (end > std::uint64_t(part + 1) * kPartBinned) {
      overflowed.store(true, std::memory_order_relaxed);
      return;
    }
    TTileBlit* binned = FBinned.get();
    for (std::size_t i = last - first; i-- > 0;)
      if (TileBands(placed[i], w, h, dst, shift, b0, b1))
        for (int b = b0; b <= b1; ++b) std::construct_at(binned + --ends[b], placed[i]);
  });
  if (placer) gPlacedAsSorted.fetch_add(1, std::memory_order_relaxed);
  if (overflowed.load(std::memory_order_relaxed)) {
    // The bands look through the storage, which must then hold every tile.
    if (apart.load(std::memory_order_relaxed)) PlaceAllTiles(*placer, count);
    return false;
  }
  FBinBands = bands;
  FHasBinned = true;
  FTiled = true;
  return true;
}

std::atomic<std::uint64_t> gListedBands{0};

template <class Draw>
void TDrawBatch::ListTiles(const ITileLister& lister, int band, const TBitmap& dst,
                           const Draw& draw) const {
  const TRowBand rows = RowsOf(band);
  const int bottom = std::min(rows.Bottom, dst.Height());
  if (rows.Top >= bottom) return;
  struct TRuns final : ITileRuns {
    explicit TRuns(const Draw& d) : DrawRun(d) {}
    void Take(const TTileBlit* tiles, std::size_t count) const override { DrawRun(tiles, count); }
    const Draw& DrawRun;
  } runs(draw);
  lister.List(rows.Top, bottom, dst.Width(), TileListScratch(), runs);
  gListedBands.fetch_add(1, std::memory_order_relaxed);
}

void TDrawBatch::PlayTiles(const TCall& c, int band, TBitmap& target, int origin,
                           TRowBand rows) const {
  const TExtra& e = FExtras[c.Extra];
  auto draw = [&](const TTileBlit* tiles, std::size_t count) {
    BitBltTilesRows(target, origin, tiles, count, c.A[0], c.A[1], *c.Src, c.Rop(), e.Backdrop,
                    rows);
  };
  if (e.Lister) {
    ListTiles(*e.Lister, band, *c.Dst, draw);
    return;
  }
  if (!e.Binned) {
    draw(e.Tiles, e.TileCount);
    return;
  }
  if (band >= FBinBands) return;
  // The band's runs of the parts in turn: together, its tiles in call order.
  for (int part = 0; part < kBinParts; ++part) {
    const std::uint32_t* starts = BinEnds(part);
    if (starts[band] != starts[band + 1])
      draw(FBinned.get() + starts[band], starts[band + 1] - starts[band]);
  }
}

void TDrawBatch::RecordMasked(const TMaskedFrame& f) {
  if (FMaskedCount == kMaxMasked) Flush();
  const TRect& block = f.Block;
  if (!Admit(*f.Box, f.Picture, block.Top, block.Bottom, false, f.Backdrop, f.PictureDY == 0)) {
    PlayMaskedRows(f, AllRows(*f.Box));
    return;
  }
  TCall call;
  call.Kind = kMaskedKind;
  call.Dst = f.Box;
  call.Src = f.Picture;
  call.Extra = std::uint32_t(FMaskedCount);
  FMasked[FMaskedCount++] = f;
  Add(call, block.Top, block.Bottom, block.Width() * block.Height());
}

void TDrawBatch::Blocks(TBitmap& dst, int x, int y, int w, int h, int cols, int rows,
                        const TBitmap& sample, const TBackdropPlane& backdrop) {
  if (FKeeping) RecordKeptCalls();
  if (cols <= 0 || rows <= 0 || dst.Width() == 0 || dst.Height() == 0) return;
  if (!Admit(dst, &sample, 0, dst.Height(), true, backdrop.Bitmap)) {
    FillBlocksRows(dst, x, y, w, h, cols, rows, sample, backdrop, AllRows(dst));
    return;
  }
  TCall call;
  call.Kind = kBlocksKind;
  call.Dst = &dst;
  call.Src = &sample;
  call.SetArgs({x, y, w, h, cols, rows});
  call.Extra = std::uint32_t(FExtraCount);
  FExtras[FExtraCount] = TExtra{};
  FExtras[FExtraCount++].Backdrop = backdrop;
  Add(call, 0, dst.Height(), std::int64_t(dst.Width()) * dst.Height());
}

TRowBand TDrawBatch::RowsOf(int band) const {
  return TRowBand{int(std::min<std::int64_t>(std::int64_t(band) << FShift, INT32_MAX)),
                  int(std::min<std::int64_t>(std::int64_t(band + 1) << FShift, INT32_MAX))};
}

void TDrawBatch::Play(const TCall& c, int band) const {
  const TRowBand rows = RowsOf(band);
  const std::int32_t* a = c.A;
  if (c.Kind == kMaskedKind) {
    PlayMaskedRows(FMasked[c.Extra], rows);
    return;
  }
  if (c.Kind == kBlocksKind) {
    FillBlocksRows(*c.Dst, a[0], a[1], a[2], a[3], a[4], a[5], *c.Src, FExtras[c.Extra].Backdrop,
                   rows);
    return;
  }
  if (c.Kind == kTilesKind) {
    PlayTiles(c, band, *c.Dst, 0, rows);
    return;
  }
  switch (c.Op()) {
    case TDrawOp::FillRect:
      FillRectRows(*c.Dst, TRect{a[0], a[1], a[2], a[3]}, TColor(a[4]), rows);
      break;
    case TDrawOp::BitBlt:
      BitBltRows(*c.Dst, a[0], a[1], a[2], a[3], *c.Src, a[4], a[5], c.Rop(), rows);
      break;
    case TDrawOp::StretchBlt: {
      const TExtra& e = FExtras[c.Extra];
      StretchBltRows(*c.Dst, a[0], a[1], a[2], a[3], *c.Src, a[4], a[5], e.SW, e.SH, c.Rop(), rows);
      break;
    }
    case TDrawOp::Ellipse:
      PaintShapeRows(*c.Dst, TRect{a[0], a[1], a[2], a[3]}, false, TPoint{}, TPoint{},
                     TColor(a[4]), TColor(a[5]), rows);
      break;
    case TDrawOp::Pie: {
      const TExtra& e = FExtras[c.Extra];
      PaintShapeRows(*c.Dst, TRect{a[0], a[1], a[2], a[3]}, true, e.P3, e.P4, TColor(a[4]),
                     TColor(a[5]), rows);
      break;
    }
    case TDrawOp::TextOut:
      break;  // never recorded
  }
}

namespace {

// How far a band looks ahead for a masked pass that draws over a call.
constexpr int kOverdrawLookAhead = 8;


}  // namespace

bool TDrawBatch::DrawnIn(const TCall& c, const TRect& bounds, TRect& drawn) const {
  const std::int32_t* a = c.A;
  if (c.Kind == kMaskedKind)
    drawn = FMasked[c.Extra].Block;
  else if (c.Kind == std::uint8_t(TDrawOp::FillRect))
    drawn = TRect{a[0], a[1], a[2], a[3]};
  else if (c.Kind == std::uint8_t(TDrawOp::BitBlt))
    drawn = RectFromExtent(a[0], a[1], a[2], a[3]);
  else
    return false;
  drawn = drawn.Intersected(bounds);
  return true;
}

// A fill, block transfer or masked pass whose pixels in the band a call soon
// after sets again (a fill, a copy or a masked pass), with no call between
// reading them (as a source, a backdrop, or through a raster operation that
// keeps the destination), changes nothing: a frame's clear under the backdrop,
// the first masked frame's clear, the circle wipe's closing copy.
bool TDrawBatch::Overdrawn(const TCall& c, int chunk, int index, int band) const {
  const TRect bounds = BandBounds(*c.Dst, RowsOf(band));
  TRect drawn, over;
  if (!DrawnIn(c, bounds, drawn)) return false;
  int seen = 0;
  for (int k = chunk, j = index + 1; k >= 0; k = FChunks[k].Next, j = 0)
    for (; j < FChunks[k].Count; ++j) {
      const TCall& next = FChunks[k].Calls[j];
      if (++seen > kOverdrawLookAhead || next.Src == c.Dst || next.Kind == kTilesKind ||
          next.Kind == kBlocksKind)
        return false;
      if (next.Kind == kMaskedKind && FMasked[next.Extra].Backdrop == c.Dst) return false;
      if (next.Dst != c.Dst) continue;
      if (!Opaque(next.Kind, next.Rop())) return false;
      if (DrawnIn(next, bounds, over) && Contains(over, drawn)) return true;
    }
  return false;
}

void TDrawBatch::PlayBand(int band) const {
  if (TBitmap* covered = ComposedTarget(band)) {
    PlayComposed(band, *covered);
    return;
  }
  for (int chunk = FBands[band].Head; chunk >= 0; chunk = FChunks[chunk].Next) {
    const TChunk& c = FChunks[chunk];
    for (int i = 0; i < c.Count; ++i)
      if (!Overdrawn(c.Calls[i], chunk, i, band)) Play(c.Calls[i], band);
  }
}

void TDrawBatch::Flush() {
  if (FKeeping) RecordKeptCalls();
  if (FBandCount == 0) return;
  // Emptied also when a band throws: what is recorded is never played twice.
  struct TEmptyAtEnd {
    TDrawBatch& Batch;
    ~TEmptyAtEnd() { Batch.Reset(); }
  } empty{*this};
  const int helpers = int(std::min<std::int64_t>(FThreads - 1, FWork / FWorkPerThread));
  // Bands are drawn here, in order, when the work is small or the threads are busy.
  if (helpers < 1 || !TDrawPool::Shared().Run(*this, helpers))
    for (int band = 0; band < FBandCount; ++band) PlayBand(band);
}

void TDrawBatch::Reset() {
  for (int band = 0; band < FBandCount; ++band) FBands[band] = TBandList{};
  FBandCount = 0;
  FUsedChunks = 0;
  FExtraCount = 0;
  FMaskedCount = 0;
  FHasBinned = false;
  FWork = 0;
  FWrittenCount = 0;
  FReadCount = 0;
}

}  // namespace raster

// ---- the drawing threads and the scope -----------------------------------------

namespace {

constexpr int kMaxThreads = 64;
constexpr int kMaxMachineThreads = 16;
std::atomic<int> gThreads{0};  // 0: not set by the program

}  // namespace

int MachineDrawThreads() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : int(std::min<unsigned>(n, kMaxMachineThreads));
}

int DrawThreadsFromEnvironment() {
  const char* text = std::getenv("QUENDLE_THREADS");
  if (!text || !*text) return 0;
  int n = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return 0;
    n = n * 10 + (*p - '0');
    if (n > kMaxThreads) return 0;
  }
  return n;
}

int DrawThreads() {
  if (const int set = gThreads.load(std::memory_order_relaxed)) return set;
  static const int fromStart = [] {
    const int fromEnvironment = DrawThreadsFromEnvironment();
    return fromEnvironment ? fromEnvironment : MachineDrawThreads();
  }();
  return fromStart;
}

void SetDrawThreads(int count) {
  gThreads.store(std::clamp(count, 0, kMaxThreads), std::memory_order_relaxed);
}

void RunParts(const IPartedJob& job) {
  const int parts = job.Parts();
  const int helpers = std::min(DrawThreads(), parts) - 1;
  if (helpers >= 1 && raster::TDrawPool::Shared().Run(job, helpers)) return;
  // As on the drawing threads: every part runs, then the first failure is thrown.
  std::exception_ptr error;
  for (int part = 0; part < parts; ++part) {
    try {
      job.Run(part);
    } catch (...) {
      if (!error) error = std::current_exception();
    }
  }
  if (error) std::rethrow_exception(error);
}

TBandedDrawing::TBandedDrawing(std::int64_t pixels) {
  if (raster::RecordingBatch()) return;
  const int threads = DrawThreads();
  if (threads < 2 || pixels < 2 * raster::gWorkPerThread.load(std::memory_order_relaxed)) return;
  thread_local raster::TDrawBatch batch;
  batch.Arm(threads);
  FOpened = true;
}

TBandedDrawing::~TBandedDrawing() { Finish(); }

void TBandedDrawing::Finish() {
  if (!FOpened) return;
  FOpened = false;
  raster::RecordingBatch()->Disarm();
}

}  // namespace quendle
