/*
 * Plays an effect on a headless box one tick at a time and tallies the bytes that each frame
 * moves. The constructor binds a generated picture and starts the effect; from then on callers
 * loop on Frame while Running holds. Restart reseeds the generator before playing, so runs can be
 * compared frame by frame.
 */
#include "EffectHost.h"

#include "ByteBound.h"
#include "quendle/base/Rtl.h"
#include "script/GeneratedPicture.h"

namespace bench {

const std::vector<TEffect>& ButtonEffects() {
  static const std::vector<TEffect> effects = [] {
    std::vector<TEffect> list;
    for (const TEffect& e : kEffects)
      if (e.Button) list.push_back(e);
    return list;
  }();
  return effects;
}

TEffectHost::TEffectHost(TSize box, TSize picture, const TEffect& effect)
    : Host(box.W, box.H), Box(&Host.Box()), Effect(effect) {
  Host.SetBoxSize(box.W, box.H);
  Picture = &Host.BindPicture(GeneratedPicture(picture.W, picture.H));
  Restart();
}

TEffectHost::~TEffectHost() = default;

void TEffectHost::AddBackdrop(TSize size) {
  auto* backdrop = new TImage(&Host.Form());  // owned by the form
  backdrop->SetVisible(false);
  backdrop->AutoSize = true;
  backdrop->Picture().SetGraphic(GeneratedBackdrop(size.W, size.H));
  Box->SetBackdrop(backdrop);
}

void TEffectHost::Restart() {
  rtl::SetRandSeed(0);
  PlayAsButton(*Box, Effect);
}

std::vector<std::uint64_t> TEffectHost::BytesPerFrame() {
  std::vector<std::uint64_t> bytes;
  TByteCounter counter;
  Box->SetDrawObserver(&counter);
  Picture->SetTrace(&counter, "picture");
  Restart();
  while (Running()) {
    // Zeroed before each frame, so that entry i holds the bytes of frame i alone.
    counter.Bytes = 0;
    Frame();
    bytes.push_back(counter.Bytes);
  }
  // The counter lives on this stack frame, so both hooks must let go of it before the return.
  Box->SetDrawObserver(nullptr);
  Picture->SetTrace(nullptr, "picture");
  Restart();
  return bytes;
}

std::uint64_t TEffectHost::SurfaceBytes() const {
  auto bytes = [](int w, int h) { return std::uint64_t(w) * std::uint64_t(h) * 4; };
  return bytes(Box->Width(), Box->Height()) + bytes(Picture->Width(), Picture->Height()) +
         bytes(Inside(*Box).Work()->Width(), Inside(*Box).Work()->Height());
}

std::string SizeName(TSize s) { return std::to_string(s.W) + "x" + std::to_string(s.H); }

}  // namespace bench
