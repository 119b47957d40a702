// A host whose own global Exception, Application and TObject have nothing to
// do with quendle's: quendle's interface lives in namespace quendle, so both
// sets of names meet in one program. It plays MosaicIn on a manual clock,
// checks that the effect ended with the picture in the middle of the box, and
// that quendle's own exceptions and the host's are told apart.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// The host's names, declared before quendle's headers are read.
class TObject {
 public:
  virtual ~TObject() = default;
  int Tag = 0;
};

class Exception {
 public:
  explicit Exception(std::string text) : Text(std::move(text)) {}
  std::string Text;
};

struct THostApplication {
  const char* Title = "own names host";
  int EffectsEnded = 0;
};
THostApplication* Application = nullptr;

#include "quendle/Quendle.h"
#include "quendle/headless/ManualClock.h"
#include "quendle/surface/bitmapfile/BmpReader.h"
#include "quendle/surface/object/Application.h"

namespace {

constexpr int kBoxWidth = 283, kBoxHeight = 230;
constexpr std::uint32_t kPictureColour = 0x336699;

std::unique_ptr<quendle::TBitmap> PlainPicture() {
  auto bitmap = std::make_unique<quendle::TBitmap>(120, 80);
  for (int y = 0; y < bitmap->Height(); ++y)
    for (int x = 0; x < bitmap->Width(); ++x) bitmap->Row(y)[x] = kPictureColour;
  return bitmap;
}

// Plays MosaicIn; true when it ended on the picture with the ground around it.
bool PlayMosaicIn() {
  quendle::TManualClockScope clock;
  quendle::TForm form(nullptr);
  auto* box = new quendle::TQuendle(&form);
  box->SetBounds(0, 0, kBoxWidth, kBoxHeight);
  box->Color = quendle::clBlack;
  box->ParentColor = false;
  box->Paint();
  auto* picture = new quendle::TImage(&form);
  picture->AutoSize = true;
  picture->SetVisible(false);
  picture->Picture().SetGraphic(PlainPicture());

  box->SetImage(picture);
  box->SetTipSize(10);
  box->SetStep(10);
  box->SetOnEffectEnd([](quendle::TObject*) { ++Application->EffectsEnded; });
  box->MosaicIn();
  clock.Clock().Advance(10 * 11);

  // The operators come with their types (found without naming the namespace).
  const quendle::TRect whole{0, 0, kBoxWidth, kBoxHeight};
  const bool sized = box->Surface().Width() == kBoxWidth && whole == quendle::TRect{0, 0, 283, 230};
  const std::uint32_t middle = box->Surface().Row(kBoxHeight / 2)[kBoxWidth / 2];
  const std::uint32_t corner = box->Surface().Row(kBoxHeight - 1)[kBoxWidth - 1];
  if (!sized || Application->EffectsEnded != 1 || middle != kPictureColour || corner != 0) {
    std::fprintf(stderr, "own names host: ended %d, middle %06x, corner %06x\n",
                 Application->EffectsEnded, unsigned(middle), unsigned(corner));
    return false;
  }
  return true;
}

// quendle's exception for a missing file is quendle::Exception, not the host's.
bool MissingFileRaisesQuendlesException() {
  try {
    quendle::ReadWholeFile("own-names-host-no-such-file.bmp");
  } catch (const ::Exception&) {
    return false;
  } catch (const quendle::Exception& e) {
    return !e.Message().empty();
  }
  return false;
}

}  // namespace

int main() {
  THostApplication host;
  Application = &host;
  TObject own;
  own.Tag = 1;
  if (quendle::Application == nullptr || !PlayMosaicIn() || !MissingFileRaisesQuendlesException()) {
    return 1;
  }
  try {
    throw Exception("the host's own exception");
  } catch (const quendle::Exception&) {
    return 1;
  } catch (const Exception& e) {
    std::printf("%s: MosaicIn ended on the picture; %s kept apart (tag %d)\n", host.Title,
                e.Text.c_str(), own.Tag);
  }
  return 0;
}
