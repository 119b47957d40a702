// The upright turn, tile by tile, against the rule pixel by pixel; and
// decodings that another thread abandons: every decoder, the turn and the
// scaling stop with EPictureAbandoned once the flag is set, and an unset flag
// changes no pixel.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "HostilePictures.h"
#include "PictureEncoders.h"
#include "picture/Decoders.h"
#include "showengine/PictureFit.h"

namespace {

using namespace std::chrono_literals;

// Stored pixel of output pixel (x, y), as the EXIF orientations define it.
std::uint32_t RuledPixel(const TDecodedImage& in, int orientation, int x, int y) {
  const int w = in.Width, h = in.Height;
  int sx = x, sy = y;
  switch (orientation) {
    case 2: sx = w - 1 - x; break;
    case 3: sx = w - 1 - x, sy = h - 1 - y; break;
    case 4: sy = h - 1 - y; break;
    case 5: sx = y, sy = x; break;
    case 6: sx = y, sy = h - 1 - x; break;
    case 7: sx = w - 1 - y, sy = h - 1 - x; break;
    case 8: sx = w - 1 - y, sy = x; break;
  }
  return in.Pixels[std::size_t(sy) * std::size_t(w) + std::size_t(sx)];
}

TDecodedImage Numbered(int w, int h) {
  TDecodedImage image{w, h, std::vector<std::uint32_t>(std::size_t(w) * std::size_t(h))};
  for (std::size_t i = 0; i < image.Pixels.size(); ++i) image.Pixels[i] = std::uint32_t(i);
  return image;
}

TEST(PictureTurn, EveryOrientationMovesEveryPixelWhereTheRuleSays) {
  // Sizes across and along the tiles' edges, and single rows and columns.
  const std::pair<int, int> sizes[] = {{131, 67}, {64, 64}, {65, 128}, {1, 200}, {200, 1}, {1, 1}};
  for (const auto& [w, h] : sizes) {
    const TDecodedImage stored = Numbered(w, h);
    for (int orientation = 1; orientation <= 8; ++orientation) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " orientation " + std::to_string(orientation));
      const TDecodedImage turned = TurnUpright(stored, orientation);
      const bool swapped = orientation >= 5;
      ASSERT_EQ(turned.Width, swapped ? h : w);
      ASSERT_EQ(turned.Height, swapped ? w : h);
      int wrong = 0;
      for (int y = 0; y < turned.Height; ++y)
        for (int x = 0; x < turned.Width; ++x)
          wrong += turned.Pixels[std::size_t(y) * std::size_t(turned.Width) + std::size_t(x)] !=
                   RuledPixel(stored, orientation, x, y);
      EXPECT_EQ(wrong, 0);
    }
  }
}

TEST(PictureAbandon, AnUnsetFlagChangesNoPixelAndASetOneStopsEveryDecoder) {
  TAbandonFlag unset{false}, set{true};
  for (const auto& [name, bytes] : GoodPictureSeeds()) {
    SCOPED_TRACE(name);
    TPictureOptions plain, watched, abandoned;
    plain.Upright = watched.Upright = abandoned.Upright = true;
    watched.Abandon = &unset;
    abandoned.Abandon = &set;
    const TDecodedPicture expected = DecodePicture(bytes, plain);
    const TDecodedPicture got = DecodePicture(bytes, watched);
    EXPECT_EQ(got.Image.Width, expected.Image.Width);
    EXPECT_EQ(got.Image.Pixels, expected.Image.Pixels);
    EXPECT_EQ(got.Orientation, expected.Orientation);
    EXPECT_THROW(DecodePicture(bytes, abandoned), EPictureAbandoned);
  }
  const TDecodedImage picture = Numbered(300, 200);
  EXPECT_THROW(TurnUpright(picture, 6, &set), EPictureAbandoned);
  TBitmap frame(64, 48), plainFrame(64, 48);
  EXPECT_THROW(FitPicture(picture, frame, TFitMode::Inside, 0, &set), EPictureAbandoned);
  FitPicture(picture, frame, TFitMode::Inside, 0, &unset);
  FitPicture(picture, plainFrame, TFitMode::Inside, 0);
  EXPECT_TRUE(std::equal(frame.Data(), frame.Data() + 64 * 48, plainFrame.Data()));
}

TEST(PictureAbandon, ADecodingUnderWayStopsSoonAfterTheFlag) {
  // 8192 x 8192 pixels from a small file: seconds of decoding to the end.
  const TFileBytes bomb = FlatPng(8192, 8192, 6);
  TAbandonFlag abandon{false};
  TPictureOptions options;
  options.Upright = true;
  options.Abandon = &abandon;
  auto decoding = std::async(std::launch::async, [&] { return DecodePicture(bomb, options); });
  std::this_thread::sleep_for(50ms);
  const auto asked = std::chrono::steady_clock::now();
  abandon = true;
  // A hang check; it stops in milliseconds.
  ASSERT_EQ(decoding.wait_for(5s), std::future_status::ready);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 5s);
  EXPECT_THROW(decoding.get(), EPictureAbandoned);
}

}  // namespace
