#include "EffectHost.h"

#include <cmath>

#include "ByteBound.h"
#include "quendle/Rtl.h"
#include "runner/GeneratedPicture.h"

namespace bench {

namespace {

constexpr float kKeep = NAN;

}  // namespace

// The demo's buttons (tip size, end rate, step); the circle wipe and the zoom
// keep the tip size 10 of the window's description.
const std::vector<TEffectSetting>& EffectSettings() {
  static const std::vector<TEffectSetting> settings = {
      {"BurstOut", &TQuendle::BurstOut, 5, kKeep, 50},
      {"BurstIn", &TQuendle::BurstIn, 5, kKeep, 50},
      {"WheelOut", &TQuendle::WheelOut, 5, 4.0f, 50},
      {"WheelIn", &TQuendle::WheelIn, 5, 4.0f, 50},
      {"ZoomOut", &TQuendle::ZoomOut, 10, 2.0f, 30},
      {"ZoomIn", &TQuendle::ZoomIn, 10, 2.0f, 30},
      {"MosaicOut", &TQuendle::MosaicOut, 20, kKeep, 10},
      {"MosaicIn", &TQuendle::MosaicIn, 20, kKeep, 10},
      {"CirWipeIn", &TQuendle::CirWipeIn, 10, kKeep, 30},
      {"CirWipeOut", &TQuendle::CirWipeOut, 10, kKeep, 30},
      {"SpotIn", &TQuendle::SpotIn, 10, kKeep, 50},
      {"SpotOut", &TQuendle::SpotOut, 10, kKeep, 50},
      {"SpotMove", &TQuendle::SpotMove, 20, kKeep, 100},
      {"SpinVir", &TQuendle::SpinVir, 5, kKeep, 42},
      {"SpinHor", &TQuendle::SpinHor, 10, kKeep, 42},
      {"RollUp", &TQuendle::RollUp, 5, kKeep, 50},
      {"RollDown", &TQuendle::RollDown, 5, kKeep, 50},
      {"RollLeft", &TQuendle::RollLeft, 5, kKeep, 50},
      {"RollRight", &TQuendle::RollRight, 5, kKeep, 50},
  };
  return settings;
}

TEffectHost::TEffectHost(TSize box, TSize picture, const TEffectSetting& effect)
    : Form(std::make_unique<TForm>(nullptr)), Effect(effect) {
  Form->Color = clBlack;
  Form->SetClientSize(box.W, box.H);
  Box = new TQuendle(Form.get());
  Box->SetBounds(0, 0, box.W, box.H);
  Box->Color = clBlack;
  Box->ParentColor = false;
  Box->Paint();
  Picture = new TImage(Form.get());
  Picture->SetVisible(false);
  Picture->AutoSize = true;
  Picture->Picture().SetGraphic(GeneratedPicture(picture.W, picture.H));
  Box->SetImage(Picture);
  Restart();
}

TEffectHost::~TEffectHost() = default;

void TEffectHost::Restart() {
  rtl::SetRandSeed(0);
  if (Effect.TipSize >= 0) Box->SetTipSize(Effect.TipSize);
  if (!std::isnan(Effect.EndRate)) Box->SetEndRate(Effect.EndRate);
  Box->SetStep(Effect.Step);
  (Box->*Effect.Start)();
}

std::vector<std::uint64_t> TEffectHost::BytesPerFrame() {
  std::vector<std::uint64_t> bytes;
  TByteCounter counter;
  Box->SetDrawObserver(&counter);
  Picture->SetTrace(&counter, "picture");
  Restart();
  while (Running()) {
    counter.Bytes = 0;
    Frame();
    bytes.push_back(counter.Bytes);
  }
  Box->SetDrawObserver(nullptr);
  Picture->SetTrace(nullptr, "picture");
  Restart();
  return bytes;
}

std::uint64_t TEffectHost::SurfaceBytes() const {
  auto bytes = [](int w, int h) { return std::uint64_t(w) * std::uint64_t(h) * 4; };
  return bytes(Box->Width(), Box->Height()) + bytes(Picture->Width(), Picture->Height()) +
         bytes(Box->Work()->Width(), Box->Work()->Height());
}

std::string SizeName(TSize s) { return std::to_string(s.W) + "x" + std::to_string(s.H); }

}  // namespace bench
