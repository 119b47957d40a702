// Fuzz target: the component, driven by a sequence of actions decoded from the
// input: property writes with any 32-bit Step and TipSize and any float rate
// (NaN, infinities and huge values included), the twenty start operations,
// timer ticks, box and picture sizes up to 512, visibility, binding, the
// backdrop (bound, unbound, freed while bound, emptied) and the end-of-effect
// handler. Sizes and the number of ticks are bounded so that a
// run stays quick. After every action a few invariants must hold, and the only
// errors the application may report are the ones the actions provoke on purpose.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "quendle/Effects.h"
#include "quendle/HeadlessHost.h"
#include "quendle/Quendle.h"
#include "quendle/QuendleInternal.h"
#include "quendle/base/Rtl.h"
#include "script/GeneratedPicture.h"
#include "quendle/surface/object/Application.h"
#include "quendle/headless/ManualClock.h"

namespace {

constexpr int kMaxSide = 512;
constexpr int kMaxTicks = 64;
constexpr const char* kHandlerFailure = "handler failed";
// Action bytes from here on act on the backdrop; the ones below keep the
// meaning they had before it existed, so older corpus inputs replay as before.
constexpr std::uint8_t kBackdropActions = 0xF0;

// The input read as a stream of little-endian values; past its end every read is 0.
class TInput {
 public:
  TInput(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}
  bool AtEnd() const { return FPos >= FSize; }
  std::uint8_t U8() { return FPos < FSize ? FData[FPos++] : 0; }
  std::uint16_t U16() { return std::uint16_t(U8() | (U8() << 8)); }
  std::uint32_t U32() { return std::uint32_t(U16()) | (std::uint32_t(U16()) << 16); }

  // Mostly the values at the edges of the range, sometimes any 32 bits.
  std::int32_t Int() {
    static const std::int32_t kEdges[] = {0,  1,   -1,     2,      5,       10,      20,
                                          -5, 350, 32767,  -32768, 65536,   INT_MAX, INT_MIN,
                                          INT_MAX - 1, INT_MIN + 1, 1 << 30, -(1 << 30)};
    const std::uint8_t kind = U8();
    if (kind & 1) return std::int32_t(U32());
    return kEdges[(kind >> 1) % std::size(kEdges)];
  }
  float Rate() {
    static const float kEdges[] = {0.0f,    -0.0f,    1.0f,     2.0f,    -4.0f,  0.5f,
                                   NAN,     INFINITY, -INFINITY, FLT_MAX, -FLT_MAX,
                                   FLT_MIN, 1e-45f,   1e30f,    -1e30f};
    const std::uint8_t kind = U8();
    if (kind & 1) {
      const std::uint32_t bits = U32();
      float f;
      std::memcpy(&f, &bits, sizeof f);
      return f;
    }
    return kEdges[(kind >> 1) % std::size(kEdges)];
  }
  int Side() { return U16() % (kMaxSide + 1); }

 private:
  const std::uint8_t* FData;
  std::size_t FSize;
  std::size_t FPos = 0;
};


// Starts the effect that an input byte picks.
void StartPicked(TQuendle& box, std::uint8_t pick) { kEffects[pick % kEffects.size()].Start(box); }

// One component in the shared headless host on a manual clock, with its picture control.
class THarness {
 public:
  THarness() {
    rtl::SetRandSeed(0);
    FSaved = Application->OnShowException;
    Application->OnShowException = [](const std::string& message) {
      // A range error or a failed grid size from a handler's write is provoked
      // on purpose; anything else escaping a tick is a fault.
      if (message != kHandlerFailure && message != "Invalid Index Value" &&
          message != "Memory Allocation Faild")
        std::abort();
    };
    FHost = std::make_unique<THeadlessHost>(kMaxSide, kMaxSide);
    FBox = &FHost->Box();
    FPicture = &FHost->BindPicture(GeneratedPicture(120, 80));
  }
  ~THarness() {
    FHost.reset();
    Application->OnShowException = FSaved;
  }

  void Play(TInput& in) {
    while (!in.AtEnd() && FTicks < kMaxTicks) {
      Act(in);
      CheckInvariants();
    }
  }

 private:
  // Writers may raise the grid's errors (a negative TipSize); they are part of
  // the described behaviour and leave the component usable.
  template <class F>
  void Write(F&& write) {
    try {
      write();
    } catch (const EDimError&) {
    }
  }

  void Act(TInput& in) {
    const std::uint8_t action = in.U8();
    if (action >= kBackdropActions) {
      ActOnBackdrop(in, action - kBackdropActions);
      return;
    }
    switch (action % 14) {
      case 0: { const std::int32_t v = in.Int(); Write([&] { FBox->SetStep(v); }); break; }
      case 1: { const std::int32_t v = in.Int(); Write([&] { FBox->SetTipSize(v); }); break; }
      case 2: FBox->SetStartRate(in.Rate()); break;
      case 3: FBox->SetEndRate(in.Rate()); break;
      case 4:
      case 5: StartPicked(*FBox, in.U8()); break;
      case 6:
      case 7: Tick(1 + in.U8() % 8); break;
      case 8: {
        const int w = in.Side(), h = in.Side();
        FBox->SetBounds(0, 0, w, h);
        if (in.U8() & 1) FBox->Paint();
        break;
      }
      case 9: {
        const int w = in.Side(), h = in.Side();
        FPicture->Picture().SetGraphic(GeneratedPicture(w, h));
        break;
      }
      case 10: {
        const int w = in.Side(), h = in.Side();
        FPicture->SetBounds(0, 0, w, h);  // the control's size apart from its bitmap's
        break;
      }
      case 11: FBox->SetVisible(in.U8() & 1); break;
      case 12: Bind(in.U8()); break;
      case 13: SetHandler(in); break;
    }
  }

  void Tick(int n) {
    for (int i = 0; i < n && FTicks < kMaxTicks; ++i, ++FTicks) FClock.Clock().Advance(10);
  }

  void Bind(std::uint8_t which) {
    switch (which % 4) {
      case 0: Write([&] { FBox->SetImage(FPicture); }); break;
      case 1: Write([&] { FBox->SetImage(nullptr); }); break;
      case 2: FPicture->Picture().SetGraphic(std::make_unique<TIcon>()); break;
      case 3: FPicture->Picture().SetGraphic(nullptr); break;
    }
  }

  void ActOnBackdrop(TInput& in, int kind) {
    switch (kind % 5) {
      case 0: {  // a new control replaces the old one, which is freed
        const int w = in.Side(), h = in.Side();
        auto* image = new TImage(&FHost->Form());
        image->SetVisible(false);
        image->AutoSize = true;
        image->Picture().SetGraphic(GeneratedBackdrop(w, h));
        TImage* old = FBackdrop;
        FBackdrop = image;
        FBox->SetBackdrop(image);
        delete old;
        break;
      }
      case 1: FBox->SetBackdrop(nullptr); break;
      case 2: FBox->SetBackdrop(FBackdrop); break;
      case 3:  // freed while bound: the component lets go of it
        delete FBackdrop;
        FBackdrop = nullptr;
        if (FBox->Backdrop()) std::abort();
        break;
      case 4:
        if (!FBackdrop) break;
        switch (in.U8() % 3) {
          case 0: FBackdrop->Picture().SetGraphic(std::make_unique<TIcon>()); break;
          case 1: FBackdrop->Picture().SetGraphic(nullptr); break;
          case 2: {
            const int w = in.Side(), h = in.Side();
            FBackdrop->SetBounds(0, 0, w, h);  // the control's size apart from its bitmap's
            break;
          }
        }
        break;
    }
  }

  void SetHandler(TInput& in) {
    const std::uint8_t kind = in.U8() % 4;
    const std::uint8_t effect = in.U8();
    const std::int32_t value = in.Int();
    switch (kind) {
      case 0: FBox->SetOnEffectEnd(nullptr); break;
      case 1: FBox->SetOnEffectEnd([](TObject*) { throw Exception(kHandlerFailure); }); break;
      case 2:  // chains the next effect, as the sample show does
        FBox->SetOnEffectEnd([this, effect](TObject*) { StartPicked(*FBox, effect); });
        break;
      case 3:
        FBox->SetOnEffectEnd([this, value, effect](TObject*) {
          FBox->SetStep(value);
          FBox->SetTipSize(value);
          StartPicked(*FBox, effect);
        });
        break;
    }
  }

  void CheckInvariants() const {
    if (FBox->Effect() > kPause) std::abort();
    if (FBox->Effect() == kIdle && FBox->Count() != 0) std::abort();
    // Every renderer leaves the box's brush as the box's paint step set it.
    if (FBox->Canvas()->Brush.Color != clBlack) std::abort();
    if (Inside(*FBox).Work()->Width() < 0 || Inside(*FBox).Work()->Height() < 0) std::abort();
    if (FBox->Backdrop() && FBox->Backdrop() != FBackdrop) std::abort();
  }

  TManualClockScope FClock;  // first: outlives the form and its timer
  std::unique_ptr<THeadlessHost> FHost;
  TQuendle* FBox = nullptr;
  TImage* FPicture = nullptr;
  TImage* FBackdrop = nullptr;
  int FTicks = 0;
  std::function<void(const std::string&)> FSaved;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TInput in(data, size);
  THarness harness;
  harness.Play(in);
  return 0;
}
