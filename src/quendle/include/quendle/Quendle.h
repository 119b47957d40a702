#pragma once
// TQuendle: a paint box that plays animated transition effects with a picture.
// A host binds a picture control to Image, sets Step, TipSize, StartRate and
// EndRate, and calls one of the twenty start operations; the component's own
// 10 ms timer then draws one frame per tick until the effect's Step + 1 frames
// are done, stamps its caption and fires OnEffectEnd.
//
// This header is the component's published interface. Its state, frame driver
// and renderers live in TQuendleCore (QuendleInternal.h); the table of the
// effects is in Effects.h.
#include <cstdint>
#include <memory>
#include <string>

#include "quendle/lintdim2/LintDim2.h"  // EDimError, which SetTipSize may raise
#include "quendle/EffectList.h"
#include "quendle/surface/object/Controls.h"
#include "quendle/Export.h"

namespace quendle {

class IDrawObserver;
class ITickObserver;
class TQuendleCore;

// Effect codes: 0 is idle, 1 to 20 the running effect (kBurstOut to kPause,
// named after their start operations).
#define QUENDLE_EFFECT_CODE(Name, Code, ...) k##Name = Code,
enum : std::uint8_t { kIdle = 0, QUENDLE_EFFECTS(QUENDLE_EFFECT_CODE) };
#undef QUENDLE_EFFECT_CODE

class QUENDLE_EXPORT TQuendle : public TPaintBox {
 public:
  // The owner should be a windowed control (a form): it becomes the parent.
  explicit TQuendle(TComponent* owner);
  ~TQuendle() override;

  // ---- published properties ----
  // The picture control whose picture the effects play with; none at first.
  // Binding switches the component's timer on for good. Freeing the control
  // unbinds it.
  TImage* Image() const;
  void SetImage(TImage* value);
  // An effect draws Step + 1 frames (default 30).
  std::int32_t Step() const;
  void SetStep(std::int32_t value);
  // The zoom's start and end factors, and the wheel's turn (EndRate).
  float StartRate() const;
  void SetStartRate(float value);
  float EndRate() const;
  void SetEndRate(float value);
  // Tile edge in pixels; also the moving spot's size and the spin's and roll's
  // step per frame (default 5). With a picture bound, a negative value that
  // leaves fewer than one tile raises EDimError (the value is kept).
  std::int32_t TipSize() const;
  void SetTipSize(std::int32_t value);
  // Called with the component when an effect has ended (not when it was
  // replaced by another start).
  const TNotifyEvent& OnEffectEnd() const;
  void SetOnEffectEnd(TNotifyEvent handler);
  // A second picture control, none by default. Wherever a frame shows the box's
  // ground because nothing of the picture lies there, it shows this picture
  // instead, centred in the box as the picture is; outside it the ground stays.
  // Freeing the control unbinds it.
  TImage* Backdrop() const;
  void SetBackdrop(TImage* value);
  // The text stamped in red at (1, 1) of the box when an effect ends; an empty
  // text stamps nothing.
  const std::string& Caption() const;
  void SetCaption(std::string text);

  // ---- start operations: the effect begins at the next tick ----
  void BurstOut();
  void BurstIn();
  void WheelOut();
  void WheelIn();
  void ZoomOut();
  void ZoomIn();
  void MosaicOut();  // fills the box with its brush colour first
  void MosaicIn();   // likewise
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
  // Ends the running effect at once: no further frame, no caption, no end
  // event; the box keeps what it shows.
  void Stop();

  // ---- state, read-only ----
  // Frames drawn so far of the running effect.
  std::int32_t Count() const;
  // The running effect's code, kIdle when none runs.
  std::uint8_t Effect() const;

  // Reports every drawing call on the box ("box"), the work image ("work") and
  // the scratch that blends a backdrop under a mask ("ground").
  void SetDrawObserver(IDrawObserver* observer);

  // ---- the frame driver, for hosts that show or record the frames ----
  // Tells observer of every tick and every frame drawn (TickObserver.h); none
  // by default. The observer must outlive the component or be unset first.
  void SetTickObserver(ITickObserver* observer);
  // Runs one tick now, as the component's timer does every 10 ms: the running
  // effect's next frame, unless no effect runs or a guard holds it.
  void Tick();
  // Whether the component's timer delivers ticks. Binding Image switches it
  // on; a host that rests it while no effect runs switches it on again before
  // the next effect can play.
  bool Ticking() const;
  void SetTicking(bool on);

 protected:
  // A bound picture or backdrop is being freed: the component lets go of it.
  // Without a picture any running effect holds (as after SetImage(nullptr)).
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TQuendleCore;
  std::unique_ptr<TQuendleCore> FCore;
};

}  // namespace quendle
