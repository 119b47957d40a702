// The backdrop: every effect played twice, without and with a backdrop, from the
// same state and the same generator seed. Wherever the frame without a backdrop
// shows the box's ground (the colour Clear paints, or the black of a place where
// nothing of the picture lies) and the backdrop lies there, the frame with one
// shows the backdrop; every other pixel is the same in both. The backdrop only
// adds drawing calls: the calls of the plain run come in the same order in the
// other, and the added ones all involve the backdrop or its scratch.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "BackdropKit.h"
#include "MaskedPixels.h"
#include "QuendleFixture.h"
#include "RasterTestKit.h"

namespace {

struct TGeometry {
  const char* Name;
  int BoxW, BoxH, PictureW, PictureH, BackdropW, BackdropH;
};

// Pictures smaller and larger than the box and than the backdrop, odd and even.
const TGeometry kGeometries[] = {
    {"backdrop between picture and box", 180, 140, 120, 80, 150, 110},
    {"backdrop inside the picture", 180, 140, 150, 100, 90, 60},
    {"picture and backdrop beyond the box", 120, 90, 160, 110, 200, 150},
    {"odd sides, backdrop just beyond the box", 161, 121, 61, 41, 163, 124},
};

using TFrame = std::vector<std::uint32_t>;

class BackdropHost : public QuendleTest {
 public:
  void Prepare(const TGeometry& g) {
    Form->Color = kStale;  // what the box shows before an effect
    Box->Color = kGround;  // what Clear paints
    SetBox(g.BoxW, g.BoxH);
    Picture = &Host->BindPicture(PictureWithoutBlack(g.PictureW, g.PictureH), &Rec);
    Ground = new TImage(Form);
    Ground->SetVisible(false);
    Ground->AutoSize = true;
    Ground->SetTrace(&Rec, "backdrop");
    Ground->Picture().SetGraphic(BackdropPicture(g.BackdropW, g.BackdropH));
  }

  // Plays the effect from a freshly painted box and the generator's start;
  // returns every frame, and the trace in Rec.
  std::vector<TFrame> Play(const TEffectCase& e, TImage* backdrop) {
    rtl::SetRandSeed(0);
    Box->Paint();
    Box->SetBackdrop(backdrop);
    Box->SetTipSize(e.TipSize);
    Box->SetStep(e.Step);
    Box->SetStartRate(0.0f);
    Box->SetEndRate(e.EndRate);
    Rec.Clear();
    e.Start(*Box);
    std::vector<TFrame> frames;
    const std::size_t n = std::size_t(Box->Width()) * std::size_t(Box->Height());
    for (int guard = 0; guard <= e.Step && (frames.empty() || Box->Effect() != kIdle); ++guard) {
      Tick();
      frames.emplace_back(Box->Surface().Data(), Box->Surface().Data() + n);
    }
    return frames;
  }

  // What the frame with the backdrop shows at (x, y), from the frame without.
  std::uint32_t Expected(std::uint32_t plain, int x, int y, bool& groundSeen) {
    const bool ground = plain == kGround || plain == clBlack;
    const int bx = x - (Box->Width() - Ground->Width()) / 2;
    const int by = y - (Box->Height() - Ground->Height()) / 2;
    if (!ground || bx < 0 || by < 0 || bx >= Ground->Width() || by >= Ground->Height())
      return plain;
    groundSeen = true;
    return Ground->Canvas()->Pixels(bx, by);
  }

  TImage* Ground = nullptr;
};

class BackdropEffects : public BackdropHost, public testing::WithParamInterface<TEffectCase> {};

TEST_P(BackdropEffects, ShowsTheBackdropWhereverTheGroundShowed) {
  const TEffectCase& e = GetParam();
  bool groundSeen = false;  // in some geometry: a picture larger than the box may hide it
  for (const TGeometry& g : kGeometries) {
    SCOPED_TRACE(g.Name);
    Prepare(g);
    const std::vector<TFrame> plain = Play(e, nullptr);
    const std::vector<std::string> plainTrace = Rec.Lines;
    const std::vector<TFrame> over = Play(e, Ground);
    ASSERT_EQ(plain.size(), std::size_t(e.Step) + 1);
    ASSERT_EQ(over.size(), plain.size());
    EXPECT_EQ(Box->Effect(), kIdle);

    for (std::size_t k = 0; k < plain.size(); ++k) {
      // The caption of the last frame lies on the ground colour in both runs.
      const bool last = k + 1 == plain.size();
      int wrong = 0, firstX = -1, firstY = -1;
      for (int y = 0; y < Box->Height(); ++y)
        for (int x = 0; x < Box->Width(); ++x) {
          if (last && Contains(kCaptionArea, x, y)) continue;
          const std::size_t i = std::size_t(y) * Box->Width() + x;
          if (over[k][i] == Expected(plain[k][i], x, y, groundSeen)) continue;
          if (wrong++ == 0) firstX = x, firstY = y;
        }
      EXPECT_EQ(wrong, 0) << "frame " << k << ", first at (" << firstX << ", " << firstY << ")";
    }

    // Only added calls, each one drawing from or onto the backdrop or its scratch.
    std::size_t matched = 0;
    for (const std::string& line : Rec.Lines) {
      if (matched < plainTrace.size() && line == plainTrace[matched]) {
        ++matched;
        continue;
      }
      EXPECT_TRUE(line.find("\"backdrop\"") != std::string::npos ||
                  line.find("\"ground\"") != std::string::npos)
          << line;
    }
    EXPECT_EQ(matched, plainTrace.size());
    if (e.ShowsGround) {
      EXPECT_GT(Rec.Lines.size(), plainTrace.size());
    }
  }
  EXPECT_EQ(groundSeen, e.ShowsGround);
}

INSTANTIATE_TEST_SUITE_P(Backdrop, BackdropEffects, testing::ValuesIn(kBackdropCases), CaseName);

class BackdropBinding : public BackdropHost {};

// Without a backdrop, or after it is set back to none, every call is as before.
TEST_F(BackdropBinding, NoneDrawsExactlyAsWithout) {
  Prepare(kGeometries[0]);
  for (const TEffectCase& e : kBackdropCases) {
    SCOPED_TRACE(e.Name);
    Play(e, nullptr);
    const std::vector<std::string> before = Rec.Lines;
    Box->SetBackdrop(Ground);
    Play(e, nullptr);
    EXPECT_EQ(Box->Backdrop(), nullptr);
    EXPECT_EQ(Rec.Lines, before);
  }
}

// A backdrop control freed while bound unbinds itself: the next frames draw as
// without one, and nothing reads the freed control (the sanitizer build).
TEST_F(BackdropBinding, FreedBackdropUnbindsItself) {
  Prepare(kGeometries[0]);
  const TEffectCase& spot = kBackdropCases[10];
  const std::vector<TFrame> plain = Play(spot, nullptr);
  Box->SetBackdrop(Ground);
  EXPECT_EQ(Box->Backdrop(), Ground);
  delete Ground;
  Ground = nullptr;
  EXPECT_EQ(Box->Backdrop(), nullptr);
  EXPECT_EQ(Play(spot, nullptr), plain);
}

// Freed in the middle of an effect: the effect goes on without it.
TEST_F(BackdropBinding, FreedDuringAnEffect) {
  Prepare(kGeometries[0]);
  Box->SetBackdrop(Ground);
  Box->SetStep(10);
  Box->SpotIn();
  Tick(3);
  delete Ground;
  Ground = nullptr;
  Tick(8);
  EXPECT_EQ(Box->Effect(), kIdle);
  EXPECT_EQ(EndEvents, 1);
}

// A component freed first leaves the backdrop control intact and unlinked.
TEST_F(BackdropBinding, ComponentFreedFirst) {
  Prepare(kGeometries[0]);
  Box->SetBackdrop(Ground);
  delete Box;
  Box = nullptr;
  delete Ground;  // would touch the freed component if it were still linked
  Ground = nullptr;
  SUCCEED();
}

// A backdrop control without a bitmap draws nothing and is given no bitmap.
TEST_F(BackdropBinding, ControlWithoutABitmapCountsAsNone) {
  Prepare(kGeometries[0]);
  const TEffectCase& zoom = kBackdropCases[5];
  Play(zoom, nullptr);
  const std::vector<std::string> plain = Rec.Lines;
  auto* empty = new TImage(Form);
  Play(zoom, empty);
  EXPECT_EQ(Rec.Lines, plain);
  EXPECT_EQ(empty->Picture().Graphic(), nullptr);
}

// SpotIn of the picture over the backdrop opens it in a growing disc: the
// backdrop's centre shows on frame 0, the picture's centre on the last frame.
TEST_F(BackdropBinding, SpotInOpensThePictureOverTheBackdrop) {
  Prepare(kGeometries[0]);
  const std::vector<TFrame> frames = Play(kBackdropCases[10], Ground);
  const int cx = Box->Width() / 2, cy = Box->Height() / 2;
  const std::size_t centre = std::size_t(cy) * Box->Width() + cx;
  const int gx = cx - (Box->Width() - Ground->Width()) / 2;
  const int gy = cy - (Box->Height() - Ground->Height()) / 2;
  EXPECT_EQ(frames.front()[centre], Ground->Canvas()->Pixels(gx, gy));
  EXPECT_EQ(frames.back()[centre],
            Picture->Canvas()->Pixels(cx - Inside(*Box).OffsetX(), cy - Inside(*Box).OffsetY()));
}

}  // namespace
