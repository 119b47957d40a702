#pragma once
// TQuendle: a paint box that plays animated transition effects with a picture.
// A host binds a picture control to Image, sets Step, TipSize, StartRate and
// EndRate, and calls one of the twenty start operations; the component's own
// 10 ms timer then draws one frame per tick until the effect's Step + 1 frames
// are done, stamps its caption and fires OnEffectEnd.
//
// Sections: fields and properties; start operations; the frame driver
// (Quendle.cpp); one renderer per effect family, each in a file of its own
// (Zoom, Burst, Wheel, Mosaic, CirWipe, Spot, SpotMove, Spin, Roll), and the
// backdrop that shows wherever a frame has nothing of the picture (Backdrop.cpp).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lintdim2/LintDim2.h"
#include "quendle/EffectList.h"
#include "surface/Controls.h"
#include "surface/Timer.h"

class IDrawObserver;

// Effect codes: 0 is idle, 1 to 20 the running effect (kBurstOut to kPause,
// named after their start operations).
#define QUENDLE_EFFECT_CODE(Name, Code, ...) k##Name = Code,
enum : std::uint8_t { kIdle = 0, QUENDLE_EFFECTS(QUENDLE_EFFECT_CODE) };
#undef QUENDLE_EFFECT_CODE

class TQuendle : public TPaintBox {
 public:
  explicit TQuendle(TComponent* owner);
  ~TQuendle() override;

  // ---- published properties ----
  TImage* Image() const { return FImage; }
  void SetImage(TImage* value);
  std::int32_t Step() const { return FStep; }
  void SetStep(std::int32_t value);
  float StartRate() const { return FStartRate; }
  void SetStartRate(float value) { FStartRate = value; }
  float EndRate() const { return FEndRate; }
  void SetEndRate(float value) { FEndRate = value; }
  std::int32_t TipSize() const { return FTipSize; }
  void SetTipSize(std::int32_t value);
  const TNotifyEvent& OnEffectEnd() const { return FOnEffectEnd; }
  void SetOnEffectEnd(TNotifyEvent handler) { FOnEffectEnd = std::move(handler); }
  // A second picture control, none by default. Wherever a frame shows the box's
  // ground because nothing of the picture lies there, it shows this picture
  // instead, centred in the box as the picture is; outside it the ground stays.
  // Freeing the control unbinds it.
  TImage* Backdrop() const { return FBackdrop; }
  void SetBackdrop(TImage* value);
  // The text stamped in red at (1, 1) of the box when an effect ends; an empty
  // text stamps nothing.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string text) { FCaption = std::move(text); }

  // ---- start operations ----
  void BurstOut();
  void BurstIn();
  void WheelOut();
  void WheelIn();
  void ZoomOut();
  void ZoomIn();
  void MosaicOut();
  void MosaicIn();
  void CirWipeIn();
  void CirWipeOut();
  void SpotIn();
  void SpotOut();
  void SpotMove();
  void SpinVir();
  void SpinHor();
  void RollUp();
  void RollDown();
  void RollLeft();
  void RollRight();
  void Pause();

  // The frame driver: OnTimer of the component's timer.
  void TimerTick(TObject* sender);

  // ---- state, read-only, for hosts and tests ----
  std::int32_t Count() const { return FCount; }
  std::uint8_t Effect() const { return FEffect; }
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
  TTimer* Timer() const { return FTimer; }

  // Reports every drawing call on the box ("box"), the work image ("work") and
  // the scratch that blends a backdrop under a mask ("ground").
  void SetDrawObserver(IDrawObserver* observer);

 protected:
  // A bound picture or backdrop is being freed: the component lets go of it.
  // Without a picture any running effect holds (as after SetImage(nullptr)).
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void Start(std::uint8_t effect);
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
  void PushTiles();     // wheel: a new random outward push per tile (frame 0)
  void PaintBlocks();   // mosaic: one frame of single-coloured blocks
  // wheel: the distance and angle of every tile corner from the picture's
  // centre (they do not change during a run), kept for the grid and centre they
  // were made for. Returns false when the grid is too large to keep them.
  bool KeepWheelCorners(std::int32_t cx, std::int32_t cy);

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

  // Kept between frames to save work; never part of what a frame shows.
  struct TWheelCorner {
    long double Distance, Angle;  // Sqrt(ex * ex + ey * ey), ArcTan2(ey, ex)
  };
  std::vector<TWheelCorner> FWheelCorners;  // per tile, columns outer
  std::int32_t FWheelTip = 0, FWheelCols = 0, FWheelRows = 0, FWheelCx = 0, FWheelCy = 0;
};
