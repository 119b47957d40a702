// The demonstration window: building it from its description, the effect
// buttons' settings, and the sample show.
#include "demo/Unit1.h"

#include <limits>
#include <utility>

#include "demo/Form1Description.h"
#include "surface/Exceptions.h"

TForm1* Form1 = nullptr;

namespace {

using THandlerMethod = void (TForm1::*)(TObject*);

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
  std::int32_t ShowCode;
  std::int32_t Step;
  const char* File;
};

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

// The show codes' start operations, by code; 0 starts nothing.
void (TQuendle::*const kShowStarts[])() = {
    nullptr,
    &TQuendle::WheelIn,   &TQuendle::WheelOut,   &TQuendle::BurstIn,  &TQuendle::BurstOut,
    &TQuendle::SpotIn,    &TQuendle::SpotOut,    &TQuendle::SpotMove, &TQuendle::MosaicIn,
    &TQuendle::MosaicOut, &TQuendle::CirWipeIn,  &TQuendle::CirWipeOut, &TQuendle::ZoomIn,
    &TQuendle::ZoomOut,   &TQuendle::SpinVir,    &TQuendle::SpinHor,  &TQuendle::RollUp,
    &TQuendle::RollDown,  &TQuendle::RollLeft,   &TQuendle::RollRight, &TQuendle::Pause,
};
constexpr std::int32_t kShowSpotMove = 7;

}  // namespace

TForm1::TForm1(TComponent* owner) : TForm(owner) {
  LoadFormDescription(*this, Form1Description(),
                      [this](std::string_view name) { return Handler(name); });
  BindFields();
  if (OnCreate) OnCreate(this);
}

TNotifyEvent TForm1::Handler(std::string_view name) {
  // The method is copied out of the pair: clang 14 cannot capture a structured binding.
  for (const auto& handler : kHandlers)
    if (handler.first == name)
      return [this, method = handler.second](TObject* sender) { (this->*method)(sender); };
  throw EInvalidOperation("Handler " + std::string(name) + " not found");
}

void TForm1::BindFields() {
  Image1 = FindOwned<TImage>(*this, "Image1");
  Quendle = FindOwned<TQuendle>(*this, "Quendle");
  Panel1 = FindOwned<TPanel>(*this, "Panel1");
  TButton** buttons[] = {&BurstOut,  &BurstIn,   &WheelIn,    &WheelOut,   &ZoomIn,   &ZoomOut,
                         &Sample,    &MosaicOut, &MosaicIn,   &CirWipeIn,  &CirWipeOut,
                         &SpotOut,   &SpotIn,    &SpotMove,   &SpinVir,    &SpinHor,
                         &RollUp,    &RollLeft,  &RollDown,   &RollRight};
  const char* names[] = {"BurstOut",  "BurstIn",   "WheelIn",   "WheelOut",   "ZoomIn",
                         "ZoomOut",   "Sample",    "MosaicOut", "MosaicIn",   "CirWipeIn",
                         "CirWipeOut", "SpotOut",  "SpotIn",    "SpotMove",   "SpinVir",
                         "SpinHor",   "RollUp",    "RollLeft",  "RollDown",   "RollRight"};
  static_assert(std::size(buttons) == std::size(names));
  for (std::size_t i = 0; i < std::size(buttons); ++i)
    *buttons[i] = FindOwned<TButton>(*this, names[i]);
}

void TForm1::FormCreate(TObject* /*sender*/) { FSeqIndex = 99; }

// ---- the effect buttons ------------------------------------------------------

void TForm1::PlayEffect(const TEffectSettings& settings) {
  if (settings.TipSize) Quendle->SetTipSize(*settings.TipSize);
  if (settings.EndRate) Quendle->SetEndRate(*settings.EndRate);
  Quendle->SetStep(settings.Step);
  (Quendle->*settings.Start)();
}

void TForm1::WheelInClick(TObject*) { PlayEffect({5, 4.0f, 50, &TQuendle::WheelIn}); }
void TForm1::WheelOutClick(TObject*) { PlayEffect({5, {}, 50, &TQuendle::WheelOut}); }
void TForm1::BurstInClick(TObject*) { PlayEffect({5, {}, 50, &TQuendle::BurstIn}); }
void TForm1::BurstOutClick(TObject*) { PlayEffect({5, {}, 50, &TQuendle::BurstOut}); }
void TForm1::SpotInClick(TObject*) { PlayEffect({10, {}, 50, &TQuendle::SpotIn}); }
void TForm1::SpotOutClick(TObject*) { PlayEffect({10, {}, 50, &TQuendle::SpotOut}); }
void TForm1::SpotMoveClick(TObject*) { PlayEffect({20, {}, 100, &TQuendle::SpotMove}); }
void TForm1::MosaicInClick(TObject*) { PlayEffect({20, {}, 10, &TQuendle::MosaicIn}); }
void TForm1::MosaicOutClick(TObject*) { PlayEffect({20, {}, 10, &TQuendle::MosaicOut}); }
void TForm1::CirWipeInClick(TObject*) { PlayEffect({{}, {}, 30, &TQuendle::CirWipeIn}); }
void TForm1::CirWipeOutClick(TObject*) { PlayEffect({{}, {}, 30, &TQuendle::CirWipeOut}); }
void TForm1::ZoomInClick(TObject*) { PlayEffect({{}, 2.0f, 30, &TQuendle::ZoomIn}); }
void TForm1::ZoomOutClick(TObject*) { PlayEffect({{}, 2.0f, 30, &TQuendle::ZoomOut}); }
void TForm1::SpinVirClick(TObject*) { PlayEffect({5, {}, 42, &TQuendle::SpinVir}); }
void TForm1::SpinHorClick(TObject*) { PlayEffect({10, {}, 42, &TQuendle::SpinHor}); }
void TForm1::RollUpClick(TObject*) { PlayEffect({5, {}, 50, &TQuendle::RollUp}); }
void TForm1::RollDownClick(TObject*) { PlayEffect({5, {}, 50, &TQuendle::RollDown}); }
void TForm1::RollLeftClick(TObject*) { PlayEffect({5, {}, 50, &TQuendle::RollLeft}); }
void TForm1::RollRightClick(TObject*) { PlayEffect({5, {}, 50, &TQuendle::RollRight}); }

// ---- the sample show -----------------------------------------------------------

void TForm1::SampleClick(TObject* /*sender*/) {
  for (std::size_t i = 0; i < std::size(kSampleScript); ++i) {
    FSeqEffect[i] = kSampleScript[i].ShowCode;
    FSeqStep[i] = kSampleScript[i].Step;
    FSeqFile[i] = kSampleScript[i].File;
  }
  FSeqIndex = 0;
  Quendle->SetEndRate(1.0f);
  QuendleEffectEnd(this);
}

std::string TForm1::ShowFilePath(const std::string& file) const {
  return FShowPictureDir.empty() ? file : (FShowPictureDir / file).string();
}

void TForm1::StartShowEffect(std::int32_t showCode) {
  if (showCode < 1 || showCode >= std::int32_t(std::size(kShowStarts))) return;
  if (showCode == kShowSpotMove) Quendle->SetTipSize(20);
  (Quendle->*kShowStarts[showCode])();
}

void TForm1::QuendleEffectEnd(TObject* /*sender*/) {
  if (FSeqIndex >= 0 && FSeqIndex < kSeqEntries) {
    const std::size_t i = std::size_t(FSeqIndex);
    // A failed load leaves at once: nothing written, the index still on this entry.
    if (!FSeqFile[i].empty()) Image1->LoadBitmapFromFile(ShowFilePath(FSeqFile[i]));
    Quendle->SetStep(FSeqStep[i]);
    Quendle->SetTipSize(5);
    StartShowEffect(FSeqEffect[i]);
  }
  // The index counts every end of an effect; it stops at the largest value
  // rather than wrapping round to a negative entry.
  if (FSeqIndex < std::numeric_limits<std::int32_t>::max()) ++FSeqIndex;
}

std::vector<std::string> SampleShowFiles() {
  std::vector<std::string> files;
  for (const TScriptEntry& entry : kSampleScript)
    if (*entry.File) files.emplace_back(entry.File);
  return files;
}
