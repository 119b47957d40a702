// The smallest host: the component on a manual clock, compiled and linked with
// nothing but `pkg-config --cflags --libs quendle`. It plays MosaicIn, which
// ends on the plain picture in the middle of the box, and checks that the
// effect ended with the picture there and the box's ground around it.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "quendle/Quendle.h"
#include "quendle/headless/ManualClock.h"
#include "quendle/surface/object/Application.h"
#include "quendle/ShortNames.h"  // TQuendle for quendle::TQuendle, and so on

namespace {

constexpr int kBoxWidth = 283, kBoxHeight = 230;
constexpr int kPictureWidth = 120, kPictureHeight = 80;
constexpr std::uint32_t kPictureColour = 0x336699;

std::unique_ptr<TBitmap> PlainPicture() {
  auto bitmap = std::make_unique<TBitmap>(kPictureWidth, kPictureHeight);
  for (int y = 0; y < kPictureHeight; ++y)
    for (int x = 0; x < kPictureWidth; ++x) bitmap->Row(y)[x] = kPictureColour;
  return bitmap;
}

}  // namespace

int main() {
  TManualClockScope clock;
  TForm form(nullptr);
  auto* box = new TQuendle(&form);
  box->SetBounds(0, 0, kBoxWidth, kBoxHeight);
  box->Color = clBlack;
  box->ParentColor = false;
  box->Paint();
  auto* picture = new TImage(&form);
  picture->AutoSize = true;
  picture->SetVisible(false);
  picture->Picture().SetGraphic(PlainPicture());

  bool ended = false;
  box->SetImage(picture);
  box->SetTipSize(10);
  box->SetStep(10);
  box->SetOnEffectEnd([&ended](TObject*) { ended = true; });
  box->MosaicIn();
  clock.Clock().Advance(10 * 11);

  const TBitmap& frame = box->Surface();
  const std::uint32_t middle = frame.Row(kBoxHeight / 2)[kBoxWidth / 2];
  const std::uint32_t corner = frame.Row(kBoxHeight - 1)[kBoxWidth - 1];
  if (!ended || middle != kPictureColour || corner != 0) {
    std::fprintf(stderr, "tiny host: ended %d, middle %06x, corner %06x\n", ended,
                 unsigned(middle), unsigned(corner));
    return 1;
  }
  std::printf("tiny host: MosaicIn ended on the picture\n");
  return 0;
}
