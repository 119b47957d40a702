// The zoom effects: the scale factor's rounding to float, the centred
// destination, the first and last frames, and the doubled picture on screen.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <functional>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "QuendleFixture.h"
#include "script/Runner.h"

namespace {

class ZoomTest : public QuendleTest {
 protected:
  void SetUp() override {
    QuendleTest::SetUp();
    SetBox(283, 230);
    BindPicture(120, 80);
  }
  // Starts the effect, draws frames 0 .. frame - 1 unrecorded, then records frame `frame`.
  void RecordFrame(void (TQuendle::*start)(), float startRate, float endRate, int step,
                   int frame) {
    Box->SetStartRate(startRate);
    Box->SetEndRate(endRate);
    Box->SetStep(step);
    std::invoke(start, *Box);  // not ->*: GCC 12's UBSan misreports it
    Tick(frame);
    Rec.Clear();
    Tick();
  }
  const TDrawCall* Stretch() const {
    for (const auto& c : Rec.Calls)
      if (c.Op == TDrawOp::StretchBlt) return &c;
    return nullptr;
  }
};

TEST_F(ZoomTest, FrameScalesAndCentresOnTheBox) {
  struct Case {
    const char* name;
    void (TQuendle::*start)();
    float startRate, endRate;
    int step, frame, w, h, x, y;
  } cases[] = {
      {"in, factor 1", &TQuendle::ZoomIn, 0.0f, 2.0f, 30, 15, 120, 80, 81, 75},
      {"in, factor 2 overhangs", &TQuendle::ZoomIn, 0.0f, 2.0f, 30, 30, 240, 160, 21, 35},
      {"out, just below 29/15", &TQuendle::ZoomOut, 0.0f, 2.0f, 30, 1, 231, 154, 26, 38},
      {"out, 1/15", &TQuendle::ZoomOut, 0.0f, 2.0f, 30, 29, 8, 5, 137, 112},
      {"in, float just below 5/6", &TQuendle::ZoomIn, 0.0f, 1.0f, 6, 5, 99, 66, 92, 82},
      {"in, float just above 1/3", &TQuendle::ZoomIn, 0.0f, 1.0f, 9, 3, 40, 26, 121, 102},
      {"in, rates reversed", &TQuendle::ZoomIn, 2.0f, 0.0f, 30, 30, 240, 160, 21, 35},
      {"in, start rate only in the difference", &TQuendle::ZoomIn, 0.5f, 1.0f, 30, 30, 60, 40,
       111, 95},
      {"in, first frame", &TQuendle::ZoomIn, 0.0f, 2.0f, 30, 0, 0, 0, 141, 115},
      {"out, last frame", &TQuendle::ZoomOut, 0.0f, 2.0f, 30, 30, 0, 0, 141, 115},
      {"out, Step 1 first frame", &TQuendle::ZoomOut, 0.0f, 1.0f, 1, 0, 120, 80, 81, 75},
  };
  for (const auto& c : cases) {
    RecordFrame(c.start, c.startRate, c.endRate, c.step, c.frame);
    ASSERT_GE(Rec.Calls.size(), 2u) << c.name;
    // A cleared box first, with the brush of the moment.
    EXPECT_EQ(Rec.Calls[0].Op, TDrawOp::FillRect) << c.name;
    EXPECT_EQ(Rec.Calls[0].Rect, (TRect{0, 0, 283, 230})) << c.name;
    const TDrawCall* s = Stretch();
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(s, &Rec.Calls[1]) << c.name;
    EXPECT_EQ(s->Dc, Box->Canvas()) << c.name;
    EXPECT_EQ(s->Src, Picture->Canvas()) << c.name;
    EXPECT_EQ((std::array{s->X, s->Y, s->W, s->H}), (std::array{c.x, c.y, c.w, c.h})) << c.name;
    EXPECT_EQ((std::array{s->SX, s->SY, s->SW, s->SH}), (std::array{0, 0, 120, 80})) << c.name;
    EXPECT_EQ(s->Rop, SRCCOPY) << c.name;
  }
}

TEST_F(ZoomTest, OutRunsStepPlusOneFramesAndEndsOnTheClearedBox) {
  RecordFrame(&TQuendle::ZoomOut, 0.0f, 2.0f, 30, 0);
  EXPECT_NE(BoxPixel(141, 115), clBlack);  // frame 0 shows the picture at twice its size
  Tick(29);
  EXPECT_EQ(EndEvents, 0);
  EXPECT_EQ(Box->Count(), 30);
  Rec.Clear();
  Tick();
  ASSERT_EQ(Rec.Calls.size(), 3u);
  EXPECT_EQ(Rec.Calls[1].W, 0);
  EXPECT_EQ(Rec.Calls[2].Op, TDrawOp::TextOut);
  EXPECT_EQ(EndEvents, 1);
  EXPECT_EQ(Box->Effect(), kIdle);
  for (int y = 30; y < 230; y += 7)
    for (int x = 0; x < 283; x += 7) ASSERT_EQ(BoxPixel(x, y), clBlack) << x << "," << y;
}

// Factors whose product with the picture's sides leaves the 32-bit range give
// saturated extents, and a factor that is not a number draws nothing.
TEST_F(ZoomTest, OutOfRangeFactorsSaturate) {
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    float endRate;
    int w, h;
  } cases[] = {
      {1e9f, kMax, kMax},
      {std::numeric_limits<float>::infinity(), kMax, kMax},
      {std::numeric_limits<float>::quiet_NaN(), 0, 0},
  };
  for (const auto& c : cases) {
    RecordFrame(&TQuendle::ZoomIn, 0.0f, c.endRate, 1, 1);
    const TDrawCall* s = Stretch();
    ASSERT_NE(s, nullptr) << c.endRate;
    EXPECT_EQ(s->W, c.w) << c.endRate;
    EXPECT_EQ(s->H, c.h) << c.endRate;
    EXPECT_EQ(s->X, int((283 - std::int64_t(c.w)) / 2)) << c.endRate;
    EXPECT_EQ(s->Y, int((230 - std::int64_t(c.h)) / 2)) << c.endRate;
    EXPECT_EQ(EndEvents, &c - cases + 1);
  }
}

// Reads an 8-bit RGB PNG into 0x00RRGGBB pixels.
std::vector<TColor> ReadPng(const std::string& path, int& w, int& h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return {};
  w = int(image.width);
  h = int(image.height);
  std::vector<TColor> pixels(std::size_t(w) * std::size_t(h));
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = RGBColor(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]);
  return pixels;
}

TEST(ZoomScript, LastFrameOfZoomInToTwiceShowsThePictureDoubledAndCentred) {
  const auto dir = std::filesystem::path(QUENDLE_TEST_DATA) / "scripts";
  const auto png = std::filesystem::path(testing::TempDir()) / "zoomin_last.png";
  std::filesystem::remove(png);
  std::ifstream file(dir / "zoomin.txt");
  std::stringstream script;
  script << file.rdbuf() << "snapshot " << png.string() << "\n";
  std::ostringstream out, err;
  ASSERT_EQ(RunScript(script, out, err, TRunOptions{true}), 0) << err.str();
  EXPECT_NE(out.str().find(R"({"op":"StretchBlt","dc":"box","x":21,"y":35,"w":240,"h":160,)"
                           R"("src":"picture","sx":0,"sy":0,"sw":120,"sh":80,"rop":"SRCCOPY"})"),
            std::string::npos);
  EXPECT_NE(out.str().find("{\"event\":\"OnEffectEnd\"}"), std::string::npos);

  int w = 0, h = 0;
  const std::vector<TColor> shot = ReadPng(png.string(), w, h);
  ASSERT_EQ(w, 283);
  ASSERT_EQ(h, 230);
  int wrong = 0;
  for (int y = 20; y < h; ++y)  // below the caption's band
    for (int x = 0; x < w; ++x) {
      const bool inside = x >= 21 && x < 261 && y >= 35 && y < 195;
      const int px = (x - 21) / 2, py = (y - 35) / 2;
      const TColor want =
          inside ? RGBColor(std::uint8_t(px), std::uint8_t(py), std::uint8_t(px + py)) : clBlack;
      wrong += shot[std::size_t(y) * std::size_t(w) + std::size_t(x)] != want;
    }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
