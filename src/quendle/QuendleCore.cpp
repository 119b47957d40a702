// The component's core: construction, property writers, start operations and
// the frame driver that hands each tick to the running effect's renderer.
#include "quendle/QuendleInternal.h"

#include <algorithm>

#include "quendle/TickObserver.h"
#include "quendle/base/Rtl.h"
#include "quendle/surface/raster/Canvas.h"
#include "quendle/surface/raster/DrawThreads.h"

namespace quendle {

TQuendleCore::TQuendleCore(TQuendle& box) : FBox(box) {
  FTimer = new TTimer(&FBox);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(10);
  FTimer->SetOnTimer([this](TObject* sender) { TimerTick(sender); });
  FWork = new TImage(&FBox);
  FStep = 30;
  FCount = 0;
  FEffect = kIdle;
  FStartRate = 0.0f;
  FEndRate = 1.0f;
  FTipSize = 5;  // stored directly: the tile grid waits for a writer with a picture
  FScatterX = std::make_unique<TLintDim2>();
  FScatterY = std::make_unique<TLintDim2>();
  FScatterX->SetDim(1, 1);
  FScatterY->SetDim(1, 1);
  Clear();
}

TQuendleCore::~TQuendleCore() {
  FTimer->SetEnabled(false);
  delete FTimer;
  delete FWork;
  FScatterX.reset();
  FScatterY.reset();
}

void TQuendleCore::SetDrawObserver(IDrawObserver* observer) {
  Canvas()->SetTrace(observer, "box");
  FWork->SetTrace(observer, "work");
  FGround.Canvas()->SetTrace(observer, "ground");
}

// ---- property writers ------------------------------------------------------

void TQuendleCore::SetImage(TImage* value) {
  // Linked while bound: a picture freed while bound never leaves a dangling
  // reference behind.
  TImage* old = FImage;
  FImage = value;
  FBox.FreeNotification(value);
  ReleasePicture(old);
  FTimer->SetEnabled(true);  // for good, also when value is none
  SetTipSize(FTipSize);
}

void TQuendleCore::SetStep(std::int32_t value) {
  FStep = value;
  SetTipSize(FTipSize);
}

void TQuendleCore::SetTipSize(std::int32_t value) {
  FTipSize = value;
  if (!FImage) return;
  if (value == 0) {
    // A tile size of 0 gives tiles of no extent, all at the picture's corner:
    // one tile stands for them all, and nothing divides by zero.
    FCols = 1;
    FRows = 1;
  } else {
    // Formed wide: a control Width of INT32_MAX with TipSize 1 would overflow
    // the + 1; the count then saturates and the grids refuse that size.
    FCols = rtl::Clamp32(std::int64_t(FImage->Width()) / value + 1);
    FRows = rtl::Clamp32(std::int64_t(FImage->Height()) / value + 1);
  }
  FScatterX->ReDim(FCols, FRows, false);
  FScatterY->ReDim(FCols, FRows, false);
  FBurstLister.Forget();
}

void TQuendleCore::Forget(TComponent* freed) {
  if (freed == FImage) FImage = nullptr;
  if (freed == FBackdrop) FBackdrop = nullptr;
}

void TQuendleCore::ReleasePicture(TImage* old) {
  if (old && old != FImage && old != FBackdrop) FBox.RemoveFreeNotification(old);
}

// ---- start operations ----------------------------------------------------------

void TQuendleCore::Start(std::uint8_t effect) {
  ResetCount();
  const TEffect* row = EffectOfCode(effect);
  if (row && row->ClearsOnStart) Clear();
  FEffect = effect;
  FRunning = row;
  FRenderer = RendererOf(effect);
}

// ---- shared drawing steps ---------------------------------------------------

void TQuendleCore::Clear() {
  Canvas()->FillRect(TRect{0, 0, Width(), Height()});
  if (TCanvas* backdrop = BackdropCanvas())
    ShowBackdrop(backdrop, BackdropOrigin().X, BackdropOrigin().Y, FBackdrop->Width(),
                 FBackdrop->Height());
}

void TQuendleCore::FitWork() {
  // The largest integer whose square does not exceed W*W + H*H, formed wide so
  // that large pictures cannot overflow the sum.
  const std::int64_t w = FImage->Width(), h = FImage->Height();
  const auto d = rtl::Clamp32(rtl::ISqrt(w * w + h * h));
  FWork->SetBounds(FWork->Left(), FWork->Top(), d, d);
}

void TQuendleCore::FinishEffect() {
  // The frame is complete before the host hears of its end; what the handler
  // draws is drawn at once.
  if (FBanded) FBanded->Finish();
  if (!FCaption.empty()) {
    Canvas()->Font.Color = clRed;
    Canvas()->TextOut(1, 1, FCaption);
  }
  FCount = 0;
  FEffect = kIdle;
  FRunning = nullptr;
  FRenderer = nullptr;
  if (FOnEffectEnd) FOnEffectEnd(&FBox);
}

bool TQuendleCore::AdvanceFrame() {
  // The next frame number is formed wide: with Step at INT32_MAX the last frame
  // is INT32_MAX, and counting past it must end the effect, not overflow.
  const std::int64_t next = std::int64_t(FCount) + 1;
  if (next <= FStep) {
    FCount = std::int32_t(next);
    return false;
  }
  FinishEffect();  // sets FCount to 0
  return true;
}

void TQuendleCore::DrawPause() { AdvanceFrame(); }

// ---- the frame driver -----------------------------------------------------------

bool TQuendleCore::PictureIsBitmap() const {
  return dynamic_cast<TBitmap*>(FImage->Picture().Graphic()) != nullptr;
}

void TQuendleCore::SetTileSize() {
  // Products are formed wide: equal to the 32-bit result wherever that does
  // not overflow. The quotient is rounded exactly, halves to even.
  const TTileSize tiles = Running().Tiles;
  if (tiles == TTileSize::Shrinking) {
    FTipW = rtl::Clamp32(rtl::RoundQuotient((std::int64_t(FStep) - FCount) * FTipSize, FStep));
    FTipH = FTipW;
  } else if (tiles == TTileSize::Growing) {
    FTipW = rtl::Clamp32(rtl::RoundQuotient(std::int64_t(FTipSize) * FCount, FStep));
    FTipH = FTipW;
  }
}

TQuendleCore::TRenderer TQuendleCore::RendererOf(std::uint8_t effect) {
#define QUENDLE_RENDERER_OF(Name, Code, Family, ...) &TQuendleCore::Draw##Family,
  static constexpr TRenderer kRenderers[] = {QUENDLE_EFFECTS(QUENDLE_RENDERER_OF)};
#undef QUENDLE_RENDERER_OF
  const TEffect* row = EffectOfCode(effect);
  return row ? kRenderers[effect - 1] : nullptr;
}

void TQuendleCore::TimerTick(TObject* /*sender*/) {
  if (FTickObserver) FTickObserver->OnTick(FBox);
  if (FEffect == kIdle || !FImage || !Visible() || FStep < 1 || !PictureIsBitmap()) return;
  FOffsetX = (Width() - FImage->Width()) / 2;
  FOffsetY = (Height() - FImage->Height()) / 2;
  SetTileSize();
  // The frame's calls are drawn on all drawing threads, complete when the tick
  // returns (also when it throws).
  const std::int64_t boxPixels = std::int64_t(Width()) * Height();
  const std::int64_t picturePixels = std::int64_t(FImage->Width()) * FImage->Height();
  TBandedDrawing banded(std::max(boxPixels, picturePixels));
  FBanded = &banded;
  struct TForget {
    TBandedDrawing*& Banded;
    ~TForget() { Banded = nullptr; }
  } forget{FBanded};
  (this->*FRenderer)();
  if (!FTickObserver) return;
  banded.Finish();  // the observer sees the whole frame
  FTickObserver->OnFrameDrawn(FBox);
}

}  // namespace quendle
