// The demonstration window: building it from its description, the effect
// buttons' settings, and the sample show.
#include "demo/Unit1.h"

#include <limits>
#include <utility>

#include "demo/Form1Description.h"
#include "quendle/Effects.h"
#include "quendle/base/Exceptions.h"

// Null until main creates the window, and null again after main deletes it.
TForm1* Form1 = nullptr;

namespace {

using THandlerMethod = void (TForm1::*)(TObject*);

// The names must match the handler strings in Form1Description exactly; one that is missing here
// makes the window's construction raise.
const std::pair<std::string_view, THandlerMethod> kHandlers[] = {
    {"FormCreate", &TForm1::FormCreate},           {"WheelInClick", &TForm1::WheelInClick},
    {"WheelOutClick", &TForm1::WheelOutClick},     {"BurstInClick", &TForm1::BurstInClick},
    {"BurstOutClick", &TForm1::BurstOutClick},     {"SpotInClick", &TForm1::SpotInClick},
    {"SpotOutClick", &TForm1::SpotOutClick},       {"SpotMoveClick", &TForm1::SpotMoveClick},
    {"MosaicInClick", &TForm1::MosaicInClick},     {"MosaicOutClick", &TForm1::MosaicOutClick},
    {"CirWipeInClick", &TForm1::CirWipeInClick},   {"CirWipeOutClick", &TForm1::CirWipeOutClick},
    {"ZoomInClick", &TForm1::ZoomInClick},         {"ZoomOutClick", &TForm1::ZoomOutClick},
    {"SpinVirClick", &TForm1::SpinVirClick},       {"SpinHorClick", &TForm1::SpinHorClick},
    {"RollUpClick", &TForm1::RollUpClick},         {"RollDownClick", &TForm1::RollDownClick},
    {"RollLeftClick", &TForm1::RollLeftClick},     {"RollRightClick", &TForm1::RollRightClick},
    {"SampleClick", &TForm1::SampleClick},         {"QuendleEffectEnd", &TForm1::QuendleEffectEnd},
};

// The show's script: show code, Step and the picture file loaded first.
struct TScriptEntry {
  // An index into kShowEffects, not an effect code.
  std::int32_t ShowCode;
  std::int32_t Step;
  // When empty, the picture already in Image1 stays for this entry.
  const char* File;
};

// SampleClick copies these entries into arrays of kSeqEntries (21) without a bounds check, so the
// script must not grow past that. The fourteen entries fill slots 0 to 13. Slot 14 keeps show code
// 0, which starts nothing, so the chain stops by itself after BurstOut.
const TScriptEntry kSampleScript[] = {
    {1, 50, "goodnews.bmp"},   // WheelIn
    {13, 20, ""},              // ZoomOut
    {12, 20, "testimage.bmp"}, // ZoomIn
    {14, 50, ""},              // SpinVir
    {15, 50, ""},              // SpinHor
    {6, 20, ""},               // SpotOut
    {5, 30, "earth.bmp"},      // SpotIn
    {11, 30, ""},              // CirWipeOut
    {20, 10, ""},              // Pause
    {10, 30, "roll.bmp"},      // CirWipeIn
    {16, 60, ""},              // RollUp
    {7, 80, "scroll.bmp"},     // SpotMove
    {18, 80, ""},              // RollLeft
    {4, 50, ""},               // BurstOut
};

// The show's own numbering: the effect code of each show code; 0 starts nothing.
constexpr std::uint8_t kShowEffects[] = {
    kIdle,      kWheelIn,   kWheelOut, kBurstIn,  kBurstOut, kSpotIn,    kSpotOut,
    kSpotMove,  kMosaicIn,  kMosaicOut, kCirWipeIn, kCirWipeOut, kZoomIn, kZoomOut,
    kSpinVir,   kSpinHor,   kRollUp,   kRollDown, kRollLeft, kRollRight, kPause,
};
// The position of kSpotMove in kShowEffects; the two must change together.
constexpr std::int32_t kShowSpotMove = 7;

}  // namespace

// The steps depend on each other: loading creates the controls, BindFields then finds them by
// name, and OnCreate runs last so that its handler may use the fields.
TForm1::TForm1(TComponent* owner) : TForm(owner) {
  LoadFormDescription(*this, Form1Description(),
                      [this](std::string_view name) { return Handler(name); });
  BindFields();
  if (OnCreate) OnCreate(this);
}

// The returned handler holds this form's address, so it may only be called while the form exists.
TNotifyEvent TForm1::Handler(std::string_view name) {
  // The method is copied out of the pair: clang 14 cannot capture a structured binding.
  for (const auto& handler : kHandlers)
    if (handler.first == name)
      return [this, method = handler.second](TObject* sender) { (this->*method)(sender); };
  throw EInvalidOperation("Handler " + std::string(name) + " not found");
}

// Each lookup raises on a missing name or a wrong type, so once this returns none of the control
// fields is null.
void TForm1::BindFields() {
  Image1 = FindOwned<TImage>(*this, "Image1");
  Quendle = FindOwned<TQuendle>(*this, "Quendle");
  Panel1 = FindOwned<TPanel>(*this, "Panel1");
  TButton** buttons[] = {&BurstOut,  &BurstIn,   &WheelIn,    &WheelOut,   &ZoomIn,   &ZoomOut,
                         &Sample,    &MosaicOut, &MosaicIn,   &CirWipeIn,  &CirWipeOut,
                         &SpotOut,   &SpotIn,    &SpotMove,   &SpinVir,    &SpinHor,
                         &RollUp,    &RollLeft,  &RollDown,   &RollRight};
  // Paired with buttons by position. The assertion below compares only the lengths, so a swapped
  // pair would compile and bind a field to the wrong button.
  const char* names[] = {"BurstOut",  "BurstIn",   "WheelIn",   "WheelOut",   "ZoomIn",
                         "ZoomOut",   "Sample",    "MosaicOut", "MosaicIn",   "CirWipeIn",
                         "CirWipeOut", "SpotOut",  "SpotIn",    "SpotMove",   "SpinVir",
                         "SpinHor",   "RollUp",    "RollLeft",  "RollDown",   "RollRight"};
  static_assert(std::size(buttons) == std::size(names));
  for (std::size_t i = 0; i < std::size(buttons); ++i)
    *buttons[i] = FindOwned<TButton>(*this, names[i]);
}

// 99 lies beyond the 21 script slots, so effects played by the buttons before the first Sample
// click end without starting anything. With the initial 0, the first such end would run slot 0 of
// the still empty script and overwrite Step and TipSize.
void TForm1::FormCreate(TObject* /*sender*/) { FSeqIndex = 99; }

// ---- the effect buttons ------------------------------------------------------

// Each button writes what the effect table gives for it, then starts its effect.
void TForm1::PlayButton(std::uint8_t effect) { PlayAsButton(*Quendle, *EffectOfCode(effect)); }

// The effect buttons leave FSeqIndex alone. If one is pressed during the show, the end of its
// effect therefore plays the next script entry.
void TForm1::WheelInClick(TObject*) { PlayButton(kWheelIn); }
void TForm1::WheelOutClick(TObject*) { PlayButton(kWheelOut); }
void TForm1::BurstInClick(TObject*) { PlayButton(kBurstIn); }
void TForm1::BurstOutClick(TObject*) { PlayButton(kBurstOut); }
void TForm1::SpotInClick(TObject*) { PlayButton(kSpotIn); }
void TForm1::SpotOutClick(TObject*) { PlayButton(kSpotOut); }
void TForm1::SpotMoveClick(TObject*) { PlayButton(kSpotMove); }
void TForm1::MosaicInClick(TObject*) { PlayButton(kMosaicIn); }
void TForm1::MosaicOutClick(TObject*) { PlayButton(kMosaicOut); }
void TForm1::CirWipeInClick(TObject*) { PlayButton(kCirWipeIn); }
void TForm1::CirWipeOutClick(TObject*) { PlayButton(kCirWipeOut); }
void TForm1::ZoomInClick(TObject*) { PlayButton(kZoomIn); }
void TForm1::ZoomOutClick(TObject*) { PlayButton(kZoomOut); }
void TForm1::SpinVirClick(TObject*) { PlayButton(kSpinVir); }
void TForm1::SpinHorClick(TObject*) { PlayButton(kSpinHor); }
void TForm1::RollUpClick(TObject*) { PlayButton(kRollUp); }
void TForm1::RollDownClick(TObject*) { PlayButton(kRollDown); }
void TForm1::RollLeftClick(TObject*) { PlayButton(kRollLeft); }
void TForm1::RollRightClick(TObject*) { PlayButton(kRollRight); }

// ---- the sample show -----------------------------------------------------------

void TForm1::SampleClick(TObject* /*sender*/) {
  // The whole script is written again on each click, and the index returns to 0, so a click during
  // a show starts it over.
  for (std::size_t i = 0; i < std::size(kSampleScript); ++i) {
    FSeqEffect[i] = kSampleScript[i].ShowCode;
    FSeqStep[i] = kSampleScript[i].Step;
    FSeqFile[i] = kSampleScript[i].File;
  }
  FSeqIndex = 0;
  // Set once for the whole show, as the script entries carry no end rate.
  Quendle->SetEndRate(1.0f);
  // Called directly as if an effect had just ended: this plays entry 0 and leaves the index at 1,
  // and the component's own events carry on from there.
  QuendleEffectEnd(this);
}

std::string TForm1::ShowFilePath(const std::string& file) const {
  return FShowPictureDir.empty() ? file : (FShowPictureDir / file).string();
}

void TForm1::StartShowEffect(std::int32_t showCode) {
  // Lets through 1 to 20, which keeps the table index below in range. Code 0, found in the unused
  // slots, ends here.
  if (showCode < 1 || showCode >= std::int32_t(std::size(kShowEffects))) return;
  // Has to follow the caller's SetTipSize(5), which it replaces for this one effect.
  if (showCode == kShowSpotMove) Quendle->SetTipSize(20);
  EffectOfCode(kShowEffects[showCode])->Start(*Quendle);
}

// Serves both the show and the buttons, since the component raises this event whichever of them
// started the effect. For example, when WheelIn (entry 0) ends the index is 1, so ZoomOut starts
// with Step 20 on the same picture, and the index becomes 2.
void TForm1::QuendleEffectEnd(TObject* /*sender*/) {
  if (FSeqIndex >= 0 && FSeqIndex < kSeqEntries) {
    const std::size_t i = std::size_t(FSeqIndex);
    // A failed load leaves at once: nothing written, the index still on this entry.
    if (!FSeqFile[i].empty()) Image1->LoadBitmapFromFile(ShowFilePath(FSeqFile[i]));
    Quendle->SetStep(FSeqStep[i]);
    // Written for every entry so that SpotMove's 20 does not carry over to the RollLeft that
    // follows it.
    Quendle->SetTipSize(5);
    StartShowEffect(FSeqEffect[i]);
  }
  // The index counts every end of an effect; it stops at the largest value
  // rather than wrapping round to a negative entry.
  if (FSeqIndex < std::numeric_limits<std::int32_t>::max()) ++FSeqIndex;
}

// Taken from the script itself, so a bitmap added there is also demanded by the directory search
// in FindShowPictures. At present it gives five names, from goodnews.bmp to scroll.bmp.
std::vector<std::string> SampleShowFiles() {
  std::vector<std::string> files;
  for (const TScriptEntry& entry : kSampleScript)
    if (*entry.File) files.emplace_back(entry.File);
  return files;
}
