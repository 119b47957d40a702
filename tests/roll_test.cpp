// The roll effects: the shift over the worked runs (their buttons' settings and
// a TipSize that does not divide the height), the two blocks of every frame, the
// wrapped picture on the box, and the box never cleared.
#include <gtest/gtest.h>

#include <array>

#include "MaskedPixels.h"
#include "QuendleFixture.h"
#include "TraceQuery.h"

namespace {

constexpr TColor kMarker = 0x336699;  // painted around the frame before a roll

class Roll : public QuendleTest {
 protected:
  void Prepare(int w, int h, int tipSize, int step) {
    SetBox(283, 230);
    Box->Canvas()->Brush.Color = kMarker;
    Box->Canvas()->FillRect(TRect{0, 0, 283, 230});
    Box->Canvas()->Brush.Color = clBlack;
    BindPicture(w, h);
    Box->SetTipSize(tipSize);
    Box->SetStep(step);
    Rec.Clear();
  }
  void Start(std::uint8_t effect) {
    switch (effect) {
      case kRollUp: Box->RollUp(); break;
      case kRollDown: Box->RollDown(); break;
      case kRollLeft: Box->RollLeft(); break;
      default: Box->RollRight(); break;
    }
  }
  // The shift of every frame so far, checking that each frame copies the two
  // blocks either side of the seam.
  std::vector<int> Shifts(std::uint8_t effect) {
    const auto blits = CallsOn(Rec, TDrawOp::BitBlt, Box->Canvas());
    EXPECT_EQ(blits.size() % 2, 0u);
    const bool vertical = effect == kRollUp || effect == kRollDown;
    const int w = Picture->Width(), h = Picture->Height();
    const int ox = Inside(*Box).OffsetX(), oy = Inside(*Box).OffsetY();
    std::vector<int> out;
    for (std::size_t i = 0; i + 1 < blits.size(); i += 2) {
      const TDrawCall& a = blits[i];
      const TDrawCall& b = blits[i + 1];
      EXPECT_EQ(a.Src, Picture->Canvas());
      EXPECT_EQ(b.Src, Picture->Canvas());
      const int d = vertical ? a.Y - oy : a.X - ox;
      using Block = std::array<int, 6>;  // x, y, w, h, sx, sy
      if (vertical) {
        EXPECT_EQ((Block{a.X, a.Y, a.W, a.H, a.SX, a.SY}), (Block{ox, oy + d, w, h - d, 0, 0}));
        EXPECT_EQ((Block{b.X, b.Y, b.W, b.H, b.SX, b.SY}), (Block{ox, oy, w, d, 0, h - d}));
      } else {
        EXPECT_EQ((Block{a.X, a.Y, a.W, a.H, a.SX, a.SY}), (Block{ox + d, oy, w - d, h, 0, 0}));
        EXPECT_EQ((Block{b.X, b.Y, b.W, b.H, b.SX, b.SY}), (Block{ox, oy, d, h, w - d, 0}));
      }
      out.push_back(d);
    }
    return out;
  }
};

}  // namespace

TEST_F(Roll, ShiftsOfTheWorkedRuns) {
  struct Case { const char* name; std::uint8_t effect; int tipSize, step; std::vector<int> shifts; }
  cases[] = {
      {"RollDown", kRollDown, 5, 50, Joined({Stepped(0, 80, 5), Stepped(0, 80, 5), Stepped(0, 80, 5)})},
      {"RollUp", kRollUp, 5, 50,
       Joined({{0}, Stepped(80, 0, -5), Stepped(80, 0, -5), Stepped(80, 5, -5)})},
      {"RollRight", kRollRight, 5, 50, Joined({Stepped(0, 120, 5), Stepped(0, 120, 5), {0}})},
      {"RollLeft", kRollLeft, 5, 50, Joined({{0}, Stepped(120, 0, -5), Stepped(120, 0, -5)})},
      {"RollDown by 15", kRollDown, 15, 13, Joined({Stepped(0, 75, 15), Stepped(0, 75, 15), {0, 15}})},
  };
  for (const auto& c : cases) {
    Prepare(120, 80, c.tipSize, c.step);
    EndEvents = 0;
    Start(c.effect);
    Tick(c.step + 2);
    ASSERT_EQ(c.shifts.size(), std::size_t(c.step + 1)) << c.name;
    EXPECT_EQ(Shifts(c.effect), c.shifts) << c.name;
    EXPECT_EQ(EndEvents, 1) << c.name;
  }
}

TEST_F(Roll, FrameShowsThePictureWrappedByTheShift) {
  // Source row r lands in row (r + d) mod H of the frame (columns likewise).
  struct Case { std::uint8_t effect; int frames; int shift; } cases[] = {
      {kRollDown, 4, 15}, {kRollUp, 4, 70}, {kRollRight, 8, 35}, {kRollLeft, 2, 120},
      {kRollDown, 17, 80}};
  for (const auto& c : cases) {
    Prepare(120, 80, 5, 50);
    Start(c.effect);
    Tick(c.frames);
    ASSERT_EQ(Shifts(c.effect).back(), c.shift);
    const bool vertical = c.effect == kRollUp || c.effect == kRollDown;
    int wrong = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 120; ++x) {
        const int bx = vertical ? x : (x + c.shift) % 120, by = vertical ? (y + c.shift) % 80 : y;
        wrong += BoxPixel(81 + bx, 75 + by) != Picture->Canvas()->Pixels(x, y);
      }
    EXPECT_EQ(wrong, 0) << int(c.effect) << " shift " << c.shift;
  }
}

TEST_F(Roll, BoxIsNeverCleared) {
  for (std::uint8_t effect : {kRollUp, kRollDown, kRollLeft, kRollRight}) {
    Prepare(120, 80, 5, 20);
    Start(effect);
    Tick(21);
    EXPECT_TRUE(CallsOn(Rec, TDrawOp::FillRect, Box->Canvas()).empty());
    EXPECT_EQ(OutsidePictureNot(*Box, *Picture, kMarker, kCaptionArea), 0) << int(effect);
  }
}

TEST_F(Roll, EachRunSetsItsOwnDirectionAfresh) {
  Prepare(120, 80, 5, 50);
  Box->RollDown();
  Tick(3);
  Box->RollUp();  // replaces the running roll at the next tick
  Rec.Clear();
  Tick(2);
  EXPECT_EQ(Shifts(kRollUp), (std::vector<int>{0, 80}));
  EXPECT_EQ(Inside(*Box).DeltaY(), -5);
}

TEST_F(Roll, ExtremeTipSizeWrapsWithinTheFrame) {
  // A move of any size lands on a bound of the frame, never past it.
  for (int tipSize : {INT32_MAX, INT32_MIN}) {
    for (std::uint8_t effect : {kRollUp, kRollDown, kRollLeft, kRollRight}) {
      Prepare(120, 80, tipSize, 5);
      Start(effect);
      Tick(6);
      const int side = effect == kRollUp || effect == kRollDown ? 80 : 120;
      for (int d : Shifts(effect)) {
        EXPECT_GE(d, 0) << tipSize;
        EXPECT_LE(d, side) << tipSize;
      }
    }
  }
}

TEST(RollScript, SeamMovesAndWraps) {
  const auto lines = PlayScriptFile("roll.txt");
  const std::string pic = R"("src":"picture",)";
  auto blits = [&](int tick) {
    std::vector<std::string> out;
    for (const auto& l : TickLines(lines, tick))
      if (l.find(R"("op":"BitBlt")") != std::string::npos) out.push_back(l);
    return out;
  };
  // RollDown by 15 in an 80-row picture: shifts 0, 15, ..., 75, then 0 at tick 7.
  EXPECT_EQ(blits(2), (std::vector<std::string>{
      R"({"op":"BitBlt","dc":"box","x":81,"y":90,"w":120,"h":65,"src":"picture","sx":0,"sy":0,"rop":"SRCCOPY"})",
      R"({"op":"BitBlt","dc":"box","x":81,"y":75,"w":120,"h":15,"src":"picture","sx":0,"sy":65,"rop":"SRCCOPY"})"}));
  EXPECT_EQ(blits(6)[0], R"({"op":"BitBlt","dc":"box","x":81,"y":150,"w":120,"h":5,"src":"picture","sx":0,"sy":0,"rop":"SRCCOPY"})");
  EXPECT_EQ(blits(7)[0], R"({"op":"BitBlt","dc":"box","x":81,"y":75,"w":120,"h":80,"src":"picture","sx":0,"sy":0,"rop":"SRCCOPY"})");
  for (const auto& l : lines) EXPECT_EQ(l.find(R"("op":"FillRect")"), std::string::npos) << l;
}
