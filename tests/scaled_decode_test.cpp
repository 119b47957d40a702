// Pictures decoded at the size they are shown: a JPEG that a fit scales down
// to half or less is decoded smaller by libjpeg's scaled DCT and then scaled
// as before; the result stays close to the full decoding's, and every
// picture scaled less (or not at all) comes out byte for byte as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostilePictures.h"
#include "PictureEncoders.h"
#include "SlideshowPictures.h"
#include "TempDirTest.h"
#include "VideoFiles.h"
#include "picture/Decoders.h"
#include "makepictures/Pictures.h"
#include "quendle/picture/PictureFile.h"
#include "showengine/PictureFit.h"

namespace {

TFileBytes PhotoJpeg(const TDecodedImage& image, int orientation = 1, bool subsampled = true) {
  TJpegRecipe recipe;
  recipe.Width = image.Width;
  recipe.Height = image.Height;
  recipe.Subsampled = subsampled;
  recipe.Samples = RgbBytes(image);
  if (orientation != 1) recipe.Exif = ExifBlock(orientation);
  return EncodeJpeg(recipe);
}

TDecodedPicture Decode(const TFileBytes& file, TShrinkBox box, bool upright = true) {
  return DecodePicture(file, {.Upright = upright, .ShrinkFor = box});
}

std::vector<std::uint32_t> PixelsOf(const TBitmap& frame) {
  return {frame.Data(), frame.Data() + std::size_t(frame.Width()) * std::size_t(frame.Height())};
}

// Where a frame shows the ground colour (no photo pixel here has it).
constexpr TColor kGround = 0x00FF01;
std::vector<bool> GroundOf(const TBitmap& frame) {
  std::vector<bool> ground;
  for (std::uint32_t p : PixelsOf(frame)) ground.push_back(p == kGround);
  return ground;
}

class ScaledFit : public TTempDirTest {
 protected:
  std::string File(const std::string& name) { return (FDir / name).string(); }
};

// The decoded size: the smallest eighth of the stored sides whose picture
// still holds the fitted one, whole when the fit scales by more than a half.
TEST(ScaledDecode, DecodesAtTheSmallestEighthStillHoldingTheFit) {
  struct Case {
    const char* Name;
    int W, H, Orientation;
    TShrinkBox Box;
    bool Upright;
    int DecodedW, DecodedH;
  } const cases[] = {
      {"a fifth inside: two eighths", 1024, 768, 1, {200, 150, false}, true, 256, 192},
      {"exactly half: four eighths", 1024, 768, 1, {512, 384, false}, true, 512, 384},
      {"the narrower ratio rules inside", 1024, 768, 1, {513, 100, false}, true, 256, 192},
      {"the wider ratio rules a cover", 1024, 768, 1, {300, 100, true}, true, 384, 288},
      {"just over half: whole", 1024, 768, 1, {600, 400, false}, true, 1024, 768},
      {"a box larger than the picture: whole", 1024, 768, 1, {4000, 3000, false}, true, 1024, 768},
      {"odd sides: whole", 1001, 601, 1, {100, 60, false}, true, 1001, 601},
      {"sides of four times an odd number: halves", 1020, 764, 1, {100, 60, false}, true, 255, 191},
      {"on its side, upright: the box turns", 1024, 768, 6, {100, 400, false}, true, 192, 256},
      {"on its side, as stored", 1024, 768, 6, {100, 400, false}, false, 128, 96},
      {"no box: whole", 1024, 768, 1, {0, 0, false}, true, 1024, 768},
  };
  for (const Case& c : cases) {
    const TDecodedPicture picture = Decode(PhotoJpeg(PhotoPicture(c.W, c.H, 1), c.Orientation), c.Box, c.Upright);
    EXPECT_EQ(picture.Image.Width, c.DecodedW) << c.Name;
    EXPECT_EQ(picture.Image.Height, c.DecodedH) << c.Name;
    const bool turned = c.Upright && c.Orientation == 6;
    EXPECT_EQ(picture.StoredWidth, turned ? c.H : c.W) << c.Name;
    EXPECT_EQ(picture.StoredHeight, turned ? c.W : c.H) << c.Name;
  }
}

// The smallest decoding (the slideshow's look at every picture first) reads
// all the data: every hostile file fails for the same reason as in full.
TEST(ScaledDecode, HostileFilesFailAsInFull) {
  for (const THostileCase& c : HostilePictureCases()) {
    SCOPED_TRACE(c.Name);
    try {
      Decode(c.Bytes, {1, 1, false});
      ADD_FAILURE() << "decoded";
    } catch (const EPictureError& e) {
      EXPECT_EQ(e.Fault(), c.Fault);
      EXPECT_EQ(std::string(e.what()), c.Reason);
    }
  }
}

// Pictures the fit scales by more than a half, and pictures of other
// formats, are decoded and fitted byte for byte as without a box.
TEST_F(ScaledFit, PicturesNotHalvedStayExact) {
  struct Case {
    const char* File;
    int FrameW, FrameH;
    TFitMode Mode;
  } const cases[] = {
      {"photo.jpg", 120, 90, TFitMode::Inside},  // 0.59 of the picture
      {"photo.jpg", 180, 90, TFitMode::Fill},    // covering takes 0.88
      {"photo.jpg", 400, 300, TFitMode::Inside}, // scaled up
      {"photo.png", 40, 30, TFitMode::Inside},   // a fifth, but no JPEG
  };
  WriteFileBytes(File("photo.jpg"), PhotoJpeg(PhotoPicture(204, 153, 1)));
  WriteShowPicture(File("photo.png"), PhotoPicture(204, 153, 2));
  for (const Case& c : cases) {
    TBitmap fitted(c.FrameW, c.FrameH), expected(c.FrameW, c.FrameH);
    ReadFittedPicture(File(c.File), fitted, c.Mode, kGround, {.Upright = true});
    FitPicture(ReadPictureFile(File(c.File), {.Upright = true}), expected, c.Mode, kGround);
    EXPECT_EQ(PixelsOf(fitted), PixelsOf(expected)) << c.File << " " << c.FrameW << "x" << c.FrameH;
  }
}

// A large photo fitted small: decoded at an eighth to a half of its sides,
// the fitted picture covers the frame where the full decoding's does and
// differs from it, and from the original pixels fitted the same way, by no
// more than a video encoder's loss.
TEST_F(ScaledFit, FittedFromTheReducedDecodingIsCloseToTheFull) {
  struct Case {
    int W, H, Orientation;
    bool Subsampled;
    int FrameW, FrameH;
    TFitMode Mode;
  } const cases[] = {
      {800, 600, 1, true, 160, 90, TFitMode::Inside},    // decoded at two eighths
      {800, 600, 1, false, 200, 100, TFitMode::Fill},    // three eighths
      {1200, 800, 1, true, 100, 100, TFitMode::Inside},  // one eighth
      {800, 600, 6, true, 160, 90, TFitMode::Inside},    // on its side: bars left and right
      {800, 600, 1, true, 390, 280, TFitMode::Inside},   // just under half
  };
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.W) + "x" + std::to_string(c.H) + " into " +
                             std::to_string(c.FrameW) + "x" + std::to_string(c.FrameH);
    const std::string file = File("photo.jpg");
    const TDecodedImage photo = pictures::LandscapePhoto(c.W, c.H, 0);
    WriteFileBytes(file, PhotoJpeg(photo, c.Orientation, c.Subsampled));
    TBitmap reduced(c.FrameW, c.FrameH), full(c.FrameW, c.FrameH), original(c.FrameW, c.FrameH);
    ReadFittedPicture(file, reduced, c.Mode, kGround, {.Upright = true});
    FitPicture(ReadPictureFile(file, {.Upright = true}), full, c.Mode, kGround);
    // The pixels the file was made from, turned as the file says.
    FitPicture(TurnUpright(photo, c.Orientation), original, c.Mode, kGround);
    // 48 to 54 dB here: the scaled DCT filters a little differently from
    // the Lanczos scaler, which loses 0.4 to 6 dB against the generated
    // pixels at these levels (the full decoding's fit has 48 to 57 dB).
    EXPECT_NE(PixelsOf(reduced), PixelsOf(full)) << name << ": not decoded smaller";
    EXPECT_GT(Psnr(PixelsOf(reduced), PixelsOf(full)), 45.0) << name;
    EXPECT_GT(Psnr(PixelsOf(reduced), PixelsOf(original)), 45.0) << name;
    EXPECT_EQ(GroundOf(reduced), GroundOf(full)) << name;
  }
}

}  // namespace
