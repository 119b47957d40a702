#pragma once
// Banded drawing: while a TBandedDrawing scope is open on a thread (and more
// than one drawing thread is set), the drawing calls made on that thread are
// not drawn at once but recorded, in order, into the thread's batch, each under
// the bands of destination rows it touches. Playing the batch draws every band
// on its own (bands go to the drawing threads), each band's calls in the order
// they were made, each clipped to the band: the same pixels as drawing the
// calls one after the other.
//
// A call that depends on what an earlier call drew across bands first plays
// the batch: one that reads a bitmap the batch writes, writes a bitmap the
// batch reads, or has one bitmap as source and destination (that one is then
// drawn whole on this thread); so do reading a pixel the batch may write, text,
// and resizing or destroying a bitmap the batch refers to.
//
// The batch's buffers are made on its first use and never grow: a batch that
// fills up is played early. Observers see every call as it is made, before it
// is recorded, so a trace is the same with or without bands.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "quendle/surface/raster/Canvas.h"
#include "quendle/surface/raster/DrawThreads.h"
#include "surface/raster/DrawRows.h"

namespace quendle {

namespace raster {

class TDrawBatch;
struct TMaskCall;
struct TMaskCalls;
struct TMaskedFrame;

// Threads recording now, in the whole process: while there are none, a drawing
// call asks no thread-local question.
extern std::atomic<int> gRecordingThreads;
// The batch recording this thread's calls, or null.
TDrawBatch* ThisThreadsBatch();
// The work (pixels) per drawing thread below which a batch plays on fewer threads.
extern std::atomic<std::int64_t> gWorkPerThread;

// The batch recording this thread's calls, or null when they are drawn at once.
inline TDrawBatch* RecordingBatch() {
  return gRecordingThreads.load(std::memory_order_relaxed) == 0 ? nullptr : ThisThreadsBatch();
}

// For tests: the size (bytes) from which a bitmap's bands are drawn aside
// (0: every bitmap's); below 0 restores the default.
void SetComposedBytes(std::int64_t bytes);
// For tests: how many bands have been drawn in a scratch band and written out.
extern std::atomic<std::uint64_t> gComposedBands;

// Every tile of a BitBltPlacedTiles call placed, index ranges on the drawing threads.
void PlaceAllTiles(const ITilePlacer& placer, std::size_t count);
// For tests: how many calls have had their tiles placed as they were sorted,
// and how many bands have had their tiles from a lister.
extern std::atomic<std::uint64_t> gPlacedAsSorted;
extern std::atomic<std::uint64_t> gListedBands;

// For tests: bands 2^rowsShift rows high (smaller bands split more calls;
// by default the height is chosen from the bitmaps the last scope drew on), and
// the work (pixels) per drawing thread below which a batch plays on fewer
// threads (1: on all of them, always). The next batch opened takes them; a
// value below 0 restores its default.
void SetBandTuning(int rowsShift, std::int64_t workPerThread);

class TDrawBatch final : public IPartedJob {
 public:
  TDrawBatch();
  ~TDrawBatch() override;
  TDrawBatch(const TDrawBatch&) = delete;
  TDrawBatch& operator=(const TDrawBatch&) = delete;

  // The drawing calls, past their argument checks; arguments as drawn.
  void FillRect(TBitmap& dst, const TRect& r, TColor color);
  void BitBlt(TBitmap& dst, int x, int y, int w, int h, const TBitmap& src, int sx, int sy,
              TRop rop);
  void StretchBlt(TBitmap& dst, int x, int y, int w, int h, const TBitmap& src, int sx, int sy,
                  int sw, int sh, TRop rop);
  void Shape(TBitmap& dst, const TRect& box, bool pie, TPoint p3, TPoint p4, TColor pen,
             TColor brush);
  // TCanvas::FillBlocks: one call in every band it reaches.
  void Blocks(TBitmap& dst, int x, int y, int w, int h, int cols, int rows,
              const TBitmap& sample, const TBackdropPlane& backdrop);
  // BitBltTiles: one call in every band. The tiles are read when it is
  // drawn, or (sorted into bands, copied) when it is recorded. With a placer,
  // the tiles are placed here first: range by range as they are sorted, or
  // all at once where they are not. With a lister as well, a recorded call
  // places none: each band asks the lister for its tiles when it is drawn.
  void Tiles(TBitmap& dst, const TTileBlit* tiles, std::size_t count, int w, int h,
             const TBitmap& src, TRop rop, const TBackdropPlane& backdrop,
             const ITilePlacer* placer = nullptr, const ITileLister* lister = nullptr);

  // The calls of one masked frame (TMaskedSequence), from Begin to End: kept
  // aside, then recorded as one pass over the box when they form one
  // (MaskedFrame.h), else as they came.
  void BeginMasked();
  void EndMasked();
  // Records one of a masked frame's calls as its drawing call would.
  void RecordCall(const TMaskCall& call);

  // Before b's pixels are read outside a drawing call.
  void BeforeRead(const TBitmap& b);
  // Before b is resized, given other pixels or destroyed.
  void BeforeChange(const TBitmap& b);
  // Draws everything recorded; the batch is empty afterwards.
  void Flush();

  // Opening and closing recording on this thread (TBandedDrawing).
  void Arm(int threads);
  void Disarm();

  // For the drawing threads: part b draws band b of everything recorded.
  int Parts() const override { return FBandCount; }
  void Run(int band) const override { PlayBand(band); }

 private:
  struct TCall;
  struct TChunk;
  struct TExtra;
  struct TBandList {
    int Head = -1, Tail = -1;
  };

  bool Writes(const TBitmap* b) const;
  bool Reads(const TBitmap* b) const;
  // Whether a recorded call reads b in rows other than the ones it draws.
  bool ReadsAcross(const TBitmap* b) const;
  void NoteRead(const TBitmap* b, bool across);
  // Makes room for a call on rows [top, bottom) of dst that reads src and
  // also (a backdrop) src2, either of them possibly null: plays the batch
  // first where the call depends on it. Returns false when the call must be
  // drawn whole, now (the batch is then empty). Pixels dst shares are made
  // its own first. srcRowsAligned: each destination row reads only the src
  // row of the same number.
  bool Admit(TBitmap& dst, const TBitmap* src, std::int64_t top, std::int64_t bottom,
             bool needsExtra, const TBitmap* src2 = nullptr, bool srcRowsAligned = false);
  void Add(const TCall& call, std::int64_t top, std::int64_t bottom, std::int64_t pixels);
  // The destination rows of band b.
  TRowBand RowsOf(int band) const;
  void Play(const TCall& call, int band) const;
  void PlayBand(int band) const;
  // Sorts the tiles of one BitBltTiles call into the bands of dst, on the
  // drawing threads, leaving out those that miss dst; false when the batch has sorted a call already or the
  // sorted lists would not fit (its bands then look through every tile).
  // A placer places each part's tiles just before the part sorts them, apart
  // in the thread's scratch where it can; the storage holds every tile
  // whenever the bands are to read it (not sorted, or the sort overflowed).
  bool BinTiles(const TBitmap& dst, const TTileBlit* tiles, std::size_t count, int w, int h,
                const ITilePlacer* placer);
  // A tiles call's tiles in band (its sorted runs, or all of them) onto
  // target, which holds the bitmap's rows from origin on; rows as the call's.
  void PlayTiles(const TCall& call, int band, TBitmap& target, int origin, TRowBand rows) const;
  // The lister's tiles for band of dst, run by run, given to draw.
  template <class Draw>
  void ListTiles(const ITileLister& lister, int band, const TBitmap& dst, const Draw& draw) const;
  void Reset();
  // The masked frame's calls while they are kept aside: false when a call
  // cannot be kept (the kept ones are then recorded first, and it follows).
  bool KeepMasked(const TMaskCall& call);
  void RecordKeptCalls();
  void RecordMasked(const TMaskedFrame& frame);
  // Whether call `index` of chunk `chunk` in the band is drawn over by a call
  // soon after it (it is then left out), and the rectangle of the band that
  // a fill, block transfer or masked pass draws (false for other calls).
  bool Overdrawn(const TCall& call, int chunk, int index, int band) const;
  bool DrawnIn(const TCall& call, const TRect& bounds, TRect& drawn) const;
  // The bitmap whose band the band's first drawn call sets whole, when the
  // band can be composed in the thread's scratch (DrawBatchComposed.cpp).
  TBitmap* ComposedTarget(int band) const;
  bool ComposesOnto(const TCall& call, const TBitmap& dst, int top) const;
  void PlayComposed(int band, TBitmap& dst) const;
  // The call drawn onto scratch, which stands for rows from top of its bitmap.
  void PlayShifted(const TCall& call, int band, TBitmap& scratch, int top) const;

  static constexpr int kChunkCalls = 64;
  static constexpr int kChunks = 1024;
  static constexpr int kMaxBands = 4096;
  static constexpr int kMaxBitmaps = 8;
  static constexpr int kMaxExtras = 1024;
  static constexpr int kBinParts = 64;
  static constexpr std::size_t kMaxBinned = std::size_t(1) << 21;
  static constexpr int kMaxMasked = 4;
  static constexpr std::size_t kPartBinned = kMaxBinned / kBinParts;

  std::unique_ptr<TChunk[]> FChunks;
  std::unique_ptr<TBandList[]> FBands;
  std::unique_ptr<TExtra[]> FExtras;
  // The sorted tiles, in storage whose pages are touched only as tiles are
  // sorted into it, a share of kPartBinned for each of the kBinParts parts of
  // the call's tiles: part p's tiles in band b, copied in call order, are
  // FBinned[BinEnds(p)[b], BinEnds(p)[b + 1]), and band b's tiles those of
  // parts 0, 1, ... in turn.
  struct TFreeTiles {
    void operator()(TTileBlit* p) const;
  };
  std::unique_ptr<TTileBlit, TFreeTiles> FBinned;
  std::unique_ptr<std::uint32_t[]> FBinRuns;
  std::uint32_t* BinEnds(int part) const {
    return FBinRuns.get() + std::size_t(part) * (kMaxBands + 1);
  }
  bool FHasBinned = false;
  std::unique_ptr<TMaskCalls> FKept;  // a masked frame's calls kept aside
  std::unique_ptr<TMaskedFrame[]> FMasked;
  bool FKeeping = false;
  int FMaskedCount = 0;
  int FBinBands = 0;
  int FUsedChunks = 0, FBandCount = 0, FExtraCount = 0;
  int FShift = 5;
  int FTallest = 0, FTallestBefore = 0;  // the tallest destination in this scope, the last
  int FWidest = 0, FWidestBefore = 0;    // the widest
  bool FTiled = false, FTiledBefore = false;  // whether the scope sorted tiles into bands
  int FThreads = 1;
  std::int64_t FWorkPerThread = 1;
  std::int64_t FWork = 0;  // pixels recorded plus a charge per call, to size the crew
  const TBitmap* FWritten[kMaxBitmaps] = {};
  const TBitmap* FRead[kMaxBitmaps] = {};
  bool FReadAcross[kMaxBitmaps] = {};
  int FWrittenCount = 0, FReadCount = 0;
};

}  // namespace raster

}  // namespace quendle
