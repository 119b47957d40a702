// TQuendle's published interface: each property and start operation handed
// to the component's core (QuendleCore.cpp), which holds its state.
#include "quendle/Quendle.h"

#include "quendle/QuendleInternal.h"

namespace quendle {

TQuendle::TQuendle(TComponent* owner) : TPaintBox(owner) {
  // Owners that are not windowed controls simply give the box no parent.
  SetParent(dynamic_cast<TWinControl*>(owner));
  SetBounds(Left(), Top(), 100, 100);
  // Made last because the core's constructor already clears the box, drawing on its canvas at the
  // size set above.
  FCore = std::make_unique<TQuendleCore>(*this);
}

// The core goes while the box is still whole, since its destructor deletes the timer and work
// image that were created with the box as owner.
TQuendle::~TQuendle() { FCore.reset(); }

TImage* TQuendle::Image() const { return FCore->FImage; }
void TQuendle::SetImage(TImage* value) { FCore->SetImage(value); }
std::int32_t TQuendle::Step() const { return FCore->FStep; }
// With a picture bound this also re-dimensions the tile grids and forgets the burst's sorted
// tiles.
void TQuendle::SetStep(std::int32_t value) { FCore->SetStep(value); }
float TQuendle::StartRate() const { return FCore->FStartRate; }
void TQuendle::SetStartRate(float value) { FCore->FStartRate = value; }
float TQuendle::EndRate() const { return FCore->FEndRate; }
void TQuendle::SetEndRate(float value) { FCore->FEndRate = value; }
std::int32_t TQuendle::TipSize() const { return FCore->FTipSize; }
void TQuendle::SetTipSize(std::int32_t value) { FCore->SetTipSize(value); }
const TNotifyEvent& TQuendle::OnEffectEnd() const { return FCore->FOnEffectEnd; }
void TQuendle::SetOnEffectEnd(TNotifyEvent handler) { FCore->FOnEffectEnd = std::move(handler); }
TImage* TQuendle::Backdrop() const { return FCore->FBackdrop; }
void TQuendle::SetBackdrop(TImage* value) { FCore->SetBackdrop(value); }
const std::string& TQuendle::Caption() const { return FCore->FCaption; }
void TQuendle::SetCaption(std::string text) { FCore->FCaption = std::move(text); }

// Pastes k before the operation's name to get its effect code, so BurstOut() calls
// Start(kBurstOut).
#define QUENDLE_DEFINE_START(Name, ...) \
  void TQuendle::Name() { FCore->Start(k##Name); }
QUENDLE_EFFECTS(QUENDLE_DEFINE_START)
#undef QUENDLE_DEFINE_START
void TQuendle::Stop() { FCore->Start(kIdle); }

std::int32_t TQuendle::Count() const { return FCore->FCount; }
std::uint8_t TQuendle::Effect() const { return FCore->FEffect; }

void TQuendle::SetDrawObserver(IDrawObserver* observer) { FCore->SetDrawObserver(observer); }
void TQuendle::SetTickObserver(ITickObserver* observer) { FCore->SetTickObserver(observer); }
// Draws a running effect's frame at once even while the timer is off, as TimerTick never checks
// that.
void TQuendle::Tick() { FCore->TimerTick(FCore->Timer()); }
bool TQuendle::Ticking() const { return FCore->Timer()->Enabled(); }
// SetImage turns the timer back on, so a host ticking by hand must switch it off after binding.
void TQuendle::SetTicking(bool on) { FCore->Timer()->SetEnabled(on); }

void TQuendle::Notification(TComponent* component, TOperation operation) {
  TPaintBox::Notification(component, operation);
  // FCore is already null while reset() runs the core's destructor, so removals announced then are
  // skipped.
  if (operation == TOperation::opRemove && FCore) FCore->Forget(component);
}

}  // namespace quendle
