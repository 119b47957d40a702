#pragma once
// Inside TQuendle: its state, the frame driver, the renderers (one file per
// effect family: Zoom, Burst, Wheel, Mosaic, CirWipe, Spot, SpotMove, Spin,
// Roll, and the Backdrop that shows where a frame has nothing of the picture)
// and what they keep between frames. The component's own files use it, and
// tests and tools that look inside; a host needs only Quendle.h.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quendle/base/Rtl.h"
#include "quendle/BurstLister.h"
#include "quendle/Effects.h"
#include "quendle/lintdim2/LintDim2.h"
#include "quendle/Quendle.h"
#include "quendle/surface/raster/BeyondSource.h"
#include "quendle/surface/raster/Canvas.h"
#include "quendle/surface/raster/DrawThreads.h"
#include "quendle/surface/object/Timer.h"
#include "quendle/TruncProducts.h"

namespace quendle {

class ITickObserver;

// Not exported from a shared library: hosts reach the frame driver through
// TQuendle (Tick, Ticking, SetTickObserver).
class TQuendleCore {
 public:
  explicit TQuendleCore(TQuendle& box);
  ~TQuendleCore();
  TQuendleCore(const TQuendleCore&) = delete;
  TQuendleCore& operator=(const TQuendleCore&) = delete;

  static TQuendleCore& Of(TQuendle& box) { return *box.FCore; }
  static const TQuendleCore& Of(const TQuendle& box) { return *box.FCore; }

  // ---- what the published interface does ----
  void SetImage(TImage* value);
  void SetStep(std::int32_t value);
  void SetTipSize(std::int32_t value);
  void SetBackdrop(TImage* value);
  // Starts the effect of that code (a start operation).
  void Start(std::uint8_t effect);
  // A picture control linked to the box is being freed.
  void Forget(TComponent* freed);
  void SetDrawObserver(IDrawObserver* observer);
  void SetTickObserver(ITickObserver* observer) { FTickObserver = observer; }

  // The frame driver: OnTimer of the component's timer.
  void TimerTick(TObject* sender);

  // ---- state, read-only, for tests and tools ----
  std::int32_t Cols() const { return FCols; }
  std::int32_t Rows() const { return FRows; }
  std::int32_t OffsetX() const { return FOffsetX; }
  std::int32_t OffsetY() const { return FOffsetY; }
  std::int32_t TipW() const { return FTipW; }
  std::int32_t TipH() const { return FTipH; }
  std::int32_t DeltaX() const { return FDeltaX; }
  std::int32_t DeltaY() const { return FDeltaY; }
  std::int32_t PosX() const { return FPosX; }
  std::int32_t PosY() const { return FPosY; }
  const TLintDim2& ScatterX() const { return *FScatterX; }
  const TLintDim2& ScatterY() const { return *FScatterY; }
  TImage* Work() const { return FWork; }
  const TBitmap& Ground() const { return FGround; }
  TTimer* Timer() const { return FTimer; }

 private:
  friend class TQuendle;  // its properties are these fields

  // The box's own area, which every renderer draws on.
  TCanvas* Canvas() const { return FBox.Canvas(); }
  int Width() const { return FBox.Width(); }
  int Height() const { return FBox.Height(); }
  bool Visible() const { return FBox.Visible(); }

  // Drops the free-notification link to a picture control no property refers to any more.
  void ReleasePicture(TImage* old);
  void ResetCount() { FCount = 0; }
  void Clear();
  void FitWork();
  void FinishEffect();
  // Ends the frame: counts it, and ends the effect after its last frame.
  // Returns true when the effect has just ended.
  bool AdvanceFrame();
  void SetTileSize();
  bool PictureIsBitmap() const;
  // The running effect's row of the effect table.
  const TEffect& Running() const { return *FRunning; }
  bool Running(TEffectDirection direction) const { return FRunning->Direction == direction; }
  // The renderer of each effect code, from the effect table; none for kIdle.
  using TRenderer = void (TQuendleCore::*)();
  static TRenderer RendererOf(std::uint8_t effect);

  // The renderers, one frame each.
  void DrawBurst();
  void DrawWheel();
  void DrawZoom();
  void DrawMosaic();
  void DrawCirWipe();
  void DrawSpot();
  void DrawSpotMove();
  void DrawSpin();
  void DrawRoll();
  void DrawPause();
  // Mask steps of the circle wipe, spot and moving spot (Mask.cpp).
  // PrepareMask: work image all black, then its brush and pen white.
  void PrepareMask();
  // ShowMasked: picture ANDed into the work image at (ox, oy), that W x H block to the box.
  void ShowMasked(std::int32_t ox, std::int32_t oy);
  // Backdrop steps (Backdrop.cpp). BackdropCanvas: the backdrop's bitmap canvas,
  // or null when there is none or it holds no bitmap.
  TCanvas* BackdropCanvas() const;
  TPoint BackdropOrigin() const;  // the backdrop's top-left corner in the box
  // The backdrop canvas as block transfers over a backdrop take it.
  TBackdropSource BackdropSourceOf(TCanvas* backdrop) const;
  // The backdrop as it lies under the box's w x h block at (x, y).
  void ShowBackdrop(TCanvas* backdrop, std::int64_t x, std::int64_t y, std::int64_t w,
                    std::int64_t h);
  // The w x h block at (sx, sy) of the picture to (x, y) of the box; with a
  // backdrop, the parts of the block beyond the picture's bitmap show the backdrop.
  void CopyPicture(TCanvas* backdrop, std::int32_t x, std::int32_t y, std::int32_t w,
                   std::int32_t h, std::int32_t sx, std::int32_t sy);
  void ShowBackdropBeyondPicture(TCanvas* backdrop, std::int64_t x, std::int64_t y,
                                 std::int64_t w, std::int64_t h, std::int64_t sx,
                                 std::int64_t sy);
  // Mask steps with a backdrop, around the picture's AND into the work image:
  // KeepGroundUnderMask before it, BlendGroundUnderMask after it.
  void KeepGroundUnderMask(TCanvas* backdrop, std::int32_t ox, std::int32_t oy);
  void BlendGroundUnderMask(TCanvas* backdrop, std::int32_t ox, std::int32_t oy);
  // The part of the picture's block in the box that the box shows.
  TRect VisiblePictureBlock() const;
  // Renderer helpers.
  void ScatterTiles();  // burst: a new random displacement per tile (frame 0)
  // burst: the new scatter sorted for listing by band, where frames may list
  // (frame 0); this frame's lister, or null where it cannot serve.
  void IndexBurst();
  const ITileLister* BurstListerFor(const TBurstPlacement& placement, double f);
  void PushTiles();     // wheel: a new random outward push per tile (frame 0)
  void PaintBlocks();   // mosaic: one frame of single-coloured blocks
  // wheel: the distance of every tile corner from the picture's centre (it
  // does not change during a run), kept for the grid and centre it was made
  // for. Returns false when the grid is too large to keep them.
  bool KeepWheelCorners(std::int32_t cx, std::int32_t cy);
  // Tiles placed at once on the drawing threads (Tiles.cpp): whether this
  // frame may (the tick records, a grid the scatter arrays hold;
  // the wheel reads FScatterX alone); and the tiles drawn by one
  // BitBltPlacedTiles (BitBltListedTiles with a lister), whose placer makes
  // tile i * Rows + j = place(i, j), range by range on the drawing threads,
  // into FTiles or apart as the ranges are sorted.
  bool PlacesTilesAtOnce(bool pushesOnly) const;
  // Whether the scatter arrays hold every tile of the grid (the wheel reads
  // FScatterX alone), so that no range test can fail while they are filled.
  bool GridHeld(bool pushesOnly) const;
  // Every tile's draws from the shared generator made at once, column ranges
  // on the drawing threads: draw(i, j, seed) makes tile (i, j)'s drawsPerTile
  // draws with RandomStep on seed, which comes to it as the shared generator
  // would stand there in the tile loop (columns outer). The generator ends
  // where the loop would leave it.
  template <class Draw>
  void DrawForTilesAtOnce(int drawsPerTile, const Draw& draw);
  // With a lister, bands that record ask it for their tiles instead.
  template <class Place>
  void DrawPlacedTiles(const Place& place, const ITileLister* lister);
  void BlitPlacedTiles(const ITilePlacer& placer, const ITileLister* lister);
  // Every tile drawn where place(i, j) puts it, over the backdrop if any:
  // placed at once where the frame may, else copied one by one, columns outer.
  template <class Place>
  void DrawTiles(const Place& place, bool pushesOnly, const ITileLister* lister = nullptr);

  TQuendle& FBox;
  // Fields, in the order the component declares them.
  TTimer* FTimer = nullptr;
  TImage* FImage = nullptr;
  std::int32_t FCount = 0;
  std::uint8_t FEffect = 0;
  std::int32_t FStep = 0;
  float FStartRate = 0.0f;
  float FEndRate = 0.0f;
  std::int32_t FTipSize = 0;
  std::int32_t FCols = 0;
  std::int32_t FRows = 0;
  std::int32_t FOffsetX = 0;
  std::int32_t FOffsetY = 0;
  std::int32_t FTipW = 0;
  std::int32_t FTipH = 0;
  std::int32_t FDeltaX = 0;
  std::int32_t FDeltaY = 0;
  std::int32_t FPosX = 0;
  std::int32_t FPosY = 0;
  std::unique_ptr<TLintDim2> FScatterX;
  std::unique_ptr<TLintDim2> FScatterY;
  TNotifyEvent FOnEffectEnd;
  TImage* FWork = nullptr;
  TImage* FBackdrop = nullptr;
  // Scratch of the masked effects with a backdrop: the backdrop under the mask.
  TBitmap FGround;
  std::string FCaption = "TQuendle Demo";
  // The running effect's row and renderer, chosen when it starts; none while idle.
  const TEffect* FRunning = nullptr;
  TRenderer FRenderer = nullptr;
  ITickObserver* FTickObserver = nullptr;

  // Kept between frames to save work; never part of what a frame shows.
  std::vector<long double> FWheelDistances;  // Sqrt(ex * ex + ey * ey) per tile, columns outer
  // The running tick's banded drawing, while it records.
  TBandedDrawing* FBanded = nullptr;
  std::vector<TTileBlit> FTiles;  // the tiles placed at once, columns outer
  TTruncProducts FTravelX, FTravelY;  // a burst frame's displacements by the travel factor
  TBurstLister FBurstLister;  // a burst run's tiles sorted for listing by band
  std::int32_t FWheelTip = 0, FWheelCols = 0, FWheelRows = 0, FWheelCx = 0, FWheelCy = 0;
};

template <class TPlace>
void TQuendleCore::DrawPlacedTiles(const TPlace& place, const ITileLister* lister) {
  FTiles.resize(std::size_t(FCols) * std::size_t(FRows));  // reallocates when the grid grows
  // Tile k of the range is (k / Rows, k % Rows): columns outer.
  struct TPlacer final : ITilePlacer {
    TPlacer(const TPlace& p, TTileBlit* t, std::int32_t r) : TileAt(p), Tiles(t), Rows(r) {}
    void Place(std::size_t first, std::size_t last) const override {
      PlaceInto(first, last, Tiles + first);
    }
    bool PlaceApart(std::size_t first, std::size_t last, TTileBlit* apart) const override {
      PlaceInto(first, last, apart);
      return true;
    }
    void PlaceInto(std::size_t first, std::size_t last, TTileBlit* out) const {
      if (first == last) return;
      std::int32_t i = std::int32_t(first / std::size_t(Rows));
      std::int32_t j = std::int32_t(first % std::size_t(Rows));
      for (std::size_t k = first; k < last; ++k) {
        *out++ = TileAt(i, j);
        if (++j == Rows) {
          j = 0;
          ++i;
        }
      }
    }
    const TPlace& TileAt;
    TTileBlit* Tiles;
    std::int32_t Rows;
  } placer(place, FTiles.data(), FRows);
  BlitPlacedTiles(placer, lister);
}

template <class Draw>
void TQuendleCore::DrawForTilesAtOnce(int drawsPerTile, const Draw& draw) {
  const std::uint32_t start = rtl::RandSeed();
  const std::uint64_t perColumn = std::uint64_t(drawsPerTile) * std::uint64_t(FRows);
  const int parts = FCols < 256 ? FCols : 256;
  ForEachPart(parts, [&](int part) {
    const std::int32_t first = std::int32_t(std::int64_t(FCols) * part / parts);
    const std::int32_t last = std::int32_t(std::int64_t(FCols) * (part + 1) / parts);
    std::uint32_t seed = rtl::SeedAfter(start, perColumn * std::uint64_t(first));
    for (std::int32_t i = first; i < last; ++i)
      for (std::int32_t j = 0; j < FRows; ++j) draw(i, j, seed);
  });
  rtl::SetRandSeed(rtl::SeedAfter(start, perColumn * std::uint64_t(FCols)));
}

template <class Place>
void TQuendleCore::DrawTiles(const Place& place, bool pushesOnly, const ITileLister* lister) {
  if (PlacesTilesAtOnce(pushesOnly)) {
    DrawPlacedTiles(place, lister);
    return;
  }
  TCanvas* backdrop = BackdropCanvas();
  for (std::int32_t i = 0; i < FCols; ++i)
    for (std::int32_t j = 0; j < FRows; ++j) {
      const TTileBlit placed = place(i, j);
      CopyPicture(backdrop, placed.X, placed.Y, FTipW, FTipH, placed.SX, placed.SY);
    }
}

// The inside of a component, for tests and tools.
inline TQuendleCore& Inside(TQuendle& box) { return TQuendleCore::Of(box); }
inline const TQuendleCore& Inside(const TQuendle& box) { return TQuendleCore::Of(box); }

}  // namespace quendle
