// Embedded colour profiles: a photo stored in a wide-gamut space (ROMM RGB,
// made here by Little CMS) comes out in sRGB as ImageMagick's colour-managed
// conversion gives it, from JPEG, PNG and WebP alike; pictures without a
// profile, or with sRGB's, keep their stored pixels exactly; a broken or
// oversized profile is passed over with a notice, never a failure.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <filesystem>
#include <sstream>

#include "DemoFixture.h"
#include "PictureEncoders.h"
#include "ProgramRun.h"
#include "SlideshowPictures.h"
#include "VideoFiles.h"
#include "quendle/picture/PictureFile.h"
#include "script/Runner.h"

namespace fs = std::filesystem;

namespace {

// Builds small pictures in memory, encodes them with an ICC profile into files in a scratch
// directory, and reads those files back to compare their pixels. The profiles come from Little CMS
// as bytes; SavedProfile closes the handle it is given, so a caller passes a fresh profile and
// must not use it again. Where a conversion is expected, PSNR measures the result against
// ImageMagick's output or the photo it should return to. The notices gathered by the fixture tell
// whether a profile was passed over.
TFileBytes SavedProfile(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  // With a null buffer the call only reports the size needed; the second call fills a buffer of
  // that size.
  EXPECT_TRUE(cmsSaveProfileToMem(profile, nullptr, &size));
  TFileBytes bytes(size);
  EXPECT_TRUE(cmsSaveProfileToMem(profile, bytes.data(), &size));
  cmsCloseProfile(profile);
  return bytes;
}

// ROMM RGB (ProPhoto): D50 white, its primaries, gamma 1.8.
cmsHPROFILE RommProfile() {
  const cmsCIExyY white = {0.3457, 0.3585, 1.0};
  const cmsCIExyYTRIPLE primaries = {{0.7347, 0.2653, 1.0}, {0.1596, 0.8404, 1.0}, {0.0366, 0.0001, 1.0}};
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 1.8);
  // One curve stands for all three channels, and the profile keeps its own copy, so the curve is
  // freed once, after the profile is made.
  cmsToneCurve* curves[3] = {gamma, gamma, gamma};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsFreeToneCurve(gamma);
  return profile;
}

// The sRGB photo's pixels as a ROMM RGB file stores them.
TDecodedImage InRomm(const TDecodedImage& srgb) {
  cmsHPROFILE from = cmsCreate_sRGBProfile(), to = RommProfile();
  // On a little-endian machine a 0xRRGGBB pixel lies in memory as blue, green, red and a spare
  // byte, which is the BGRA layout named for both sides.
  cmsHTRANSFORM t = cmsCreateTransform(from, TYPE_BGRA_8, to, TYPE_BGRA_8, INTENT_PERCEPTUAL, 0);
  TDecodedImage stored = srgb;
  cmsDoTransform(t, srgb.Pixels.data(), stored.Pixels.data(), cmsUInt32Number(srgb.Pixels.size()));
  for (std::uint32_t& p : stored.Pixels) p &= 0xFFFFFF;
  cmsDeleteTransform(t);
  cmsCloseProfile(from);
  cmsCloseProfile(to);
  return stored;
}

std::vector<std::vector<std::uint8_t>> RgbRows(const TDecodedImage& image) {
  std::vector<std::vector<std::uint8_t>> rows;
  const std::vector<std::uint8_t> rgb = RgbBytes(image);
  // The rows are cut from tightly packed bytes, three to a pixel: at a width of 160, row 1 is
  // bytes 480 to 959.
  for (int y = 0; y < image.Height; ++y)
    rows.emplace_back(rgb.begin() + std::ptrdiff_t(y) * image.Width * 3,
                      rgb.begin() + std::ptrdiff_t(y + 1) * image.Width * 3);
  return rows;
}

// The picture in a file of the format, with the profile embedded.
TFileBytes Encode(const std::string& format, const TDecodedImage& image, const TFileBytes& icc) {
  if (format == "png") {
    TPngRecipe png;
    png.Width = image.Width;
    png.Height = image.Height;
    png.ColourType = 2;
    png.Rows = RgbRows(image);
    png.Icc = icc;
    return EncodePng(png);
  }
  if (format == "jpg") {
    TJpegRecipe jpeg;
    jpeg.Width = image.Width;
    jpeg.Height = image.Height;
    jpeg.Samples = RgbBytes(image);
    jpeg.Icc = icc;
    return EncodeJpeg(jpeg);
  }
  TWebpRecipe webp = WebpStill(image);
  webp.Icc = icc;
  return EncodeWebp(webp);
}

class ColourProfileTest : public ::testing::Test {
 protected:
  std::vector<std::string> Notices;
  TPictureOptions Options() {
    TPictureOptions o;
    // The callback holds a pointer to the fixture, so the options must not be used after the test
    // object is gone.
    o.OnNotice = [this](const std::string& n) { Notices.push_back(n); };
    return o;
  }
  TScopedWorkDir Dir{"colour_profile_test"};
};

TEST_F(ColourProfileTest, WideGamutPhotoComesOutAsImageMagickConvertsIt) {
  const TDecodedImage photo = PhotoPicture(160, 100, 1);
  const TDecodedImage stored = InRomm(photo);
  WriteFileBytes("srgb.icc", SavedProfile(cmsCreate_sRGBProfile()));
  for (const std::string format : {"jpg", "png", "webp"}) {
    const std::string file = "romm." + format;
    WriteFileBytes(file, Encode(format, stored, SavedProfile(RommProfile())));
    const TProgramResult magick = RunProgram("/usr/bin/convert", {file, "-profile", "srgb.icc", "magick.png"});
    ASSERT_EQ(magick.Status, 0) << magick.Err;
    // The photo from before the ROMM conversion is the yardstick for both programs. The reference
    // is read without options, so a notice about it would not land in Notices.
    const double theirs = Psnr(ReadPictureFile("magick.png").Pixels, photo.Pixels);
    const double ours = Psnr(ReadPictureFile(file, Options()).Pixels, photo.Pixels);
    const double unmanaged = Psnr(stored.Pixels, photo.Pixels);
    // The floor of 30 dB makes sure that ImageMagick's result is itself a fair reference. If it
    // reached 40 dB, ours would need at least 38.5, and the unconverted pixels would have to stay
    // under 34.
    EXPECT_GT(theirs, 30.0) << format;
    EXPECT_GE(ours, theirs - 1.5) << format;
    EXPECT_LT(unmanaged, theirs - 6.0) << format;  // the conversion matters
  }
  EXPECT_TRUE(Notices.empty());
}

// A grey photo with a grey profile of gamma 1.8: each grey through it, as
// ImageMagick converts it.
TEST_F(ColourProfileTest, GreyProfileIsConvertedAsImageMagickDoes) {
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 1.8);
  const TFileBytes grey = SavedProfile(cmsCreateGrayProfile(cmsD50_xyY(), gamma));
  cmsFreeToneCurve(gamma);
  TJpegRecipe jpeg;
  jpeg.Width = 96;
  jpeg.Height = 60;
  jpeg.Components = 1;
  // Each row is the same ramp over the full range: column 0 gives 0, column 48 gives 128 and
  // column 95 gives 255.
  for (int i = 0; i < jpeg.Width * jpeg.Height; ++i) jpeg.Samples.push_back(std::uint8_t(i % jpeg.Width * 255 / 95));
  jpeg.Icc = grey;
  WriteFileBytes("grey.jpg", EncodeJpeg(jpeg));
  WriteFileBytes("srgb.icc", SavedProfile(cmsCreate_sRGBProfile()));
  const TProgramResult magick = RunProgram("/usr/bin/convert", {"grey.jpg", "-profile", "srgb.icc", "magick.png"});
  ASSERT_EQ(magick.Status, 0) << magick.Err;
  const TDecodedImage ours = ReadPictureFile("grey.jpg", Options());
  // grey.jpg is already written, so the recipe can be used again without its profile, to show the
  // stored greys unconverted.
  jpeg.Icc.clear();
  WriteFileBytes("plain.jpg", EncodeJpeg(jpeg));
  EXPECT_GT(Psnr(ours.Pixels, ReadPictureFile("magick.png").Pixels), 40.0);
  EXPECT_LT(Psnr(ours.Pixels, ReadPictureFile("plain.jpg").Pixels), 35.0);  // the conversion matters
  EXPECT_TRUE(Notices.empty());
}

TEST_F(ColourProfileTest, NoProfileOrSrgbKeepsTheStoredPixels) {
  const TDecodedImage photo = PhotoPicture(96, 60, 2);
  // JPEG is left out, because its lossy coding would not give the pixels back exactly.
  for (const std::string format : {"png", "webp"})
    for (bool srgb : {false, true}) {
      const std::string file = "plain." + format;
      WriteFileBytes(file, Encode(format, photo, srgb ? SavedProfile(cmsCreate_sRGBProfile()) : TFileBytes{}));
      EXPECT_EQ(ReadPictureFile(file, Options()).Pixels, photo.Pixels) << format << " sRGB " << srgb;
      // An embedded sRGB profile still comes back with the picture here, so unchanged pixels do
      // not mean that it was lost on the way.
      EXPECT_EQ(ReadPicture(file).Profile.empty(), !srgb) << format;
    }
  EXPECT_TRUE(Notices.empty());
}

TEST_F(ColourProfileTest, BrokenOrOversizedProfileIsPassedOverWithANotice) {
  const TDecodedImage photo = PhotoPicture(64, 40, 0);
  TFileBytes cut = SavedProfile(RommProfile());
  // The first half still holds the header, while data that the header and tag table refer to is
  // cut off.
  cut.resize(cut.size() / 2);
  // A Lab profile is well formed, so the refusal has to come from its colour space and not from
  // damage.
  TFileBytes cmyk = SavedProfile(cmsCreateLab4Profile(nullptr));
  // This is 9 MiB, or 9,437,184 bytes, with a real profile copied to the front, so that the length
  // and not a bad header gives the reason.
  TFileBytes huge(std::size_t(9) << 20, 0x5A);
  const TFileBytes real = SavedProfile(RommProfile());
  std::copy(real.begin(), real.end(), huge.begin());
  // A colour space signature that names no colour space at all.
  TFileBytes unknown = real;
  // These four header bytes hold the colour space. The rest stays as in the real profile, so only
  // the signature can cause the refusal.
  std::fill(unknown.begin() + 16, unknown.begin() + 20, std::uint8_t(0xB6));
  struct Case {
    const char* Name;
    std::string Format;
    TFileBytes Icc;
    const char* Why;
  };
  const Case cases[] = {
      {"garbage_jpeg", "jpg", TFileBytes(300, 0x42), "not a valid ICC profile"},
      {"cut_webp", "webp", cut, "it is broken"},
      {"lab_webp", "webp", cmyk, "no colour space of a picture"},
      {"unknown_space_webp", "webp", unknown, "another colour space than RGB or grey"},
      {"oversized_jpeg", "jpg", huge, "larger than the limit"},
  };
  for (const Case& c : cases) {
    const std::string file = std::string(c.Name) + "." + c.Format;
    WriteFileBytes(file, Encode(c.Format, photo, c.Icc));
    Notices.clear();
    const TDecodedImage read = ReadPictureFile(file, Options());
    if (c.Format == "webp") {
      EXPECT_EQ(read.Pixels, photo.Pixels) << c.Name;  // as stored
    }
    EXPECT_GT(Psnr(read.Pixels, photo.Pixels), 35.0) << c.Name;
    ASSERT_EQ(Notices.size(), 1u) << c.Name;
    EXPECT_NE(Notices[0].find("the colour profile of " + file + " is ignored: "), std::string::npos) << Notices[0];
    EXPECT_NE(Notices[0].find(c.Why), std::string::npos) << c.Name << ": " << Notices[0];
  }
}

// A script's picture and backdrop lines read through the same module; its
// notice goes to standard error, never into the trace.
TEST_F(ColourProfileTest, ScriptNoticeGoesToStandardErrorNotTheTrace) {
  const TDecodedImage photo = PhotoPicture(40, 30, 1);
  WriteFileBytes("romm.png", Encode("png", InRomm(photo), SavedProfile(RommProfile())));
  WriteFileBytes("broken.jpg", Encode("jpg", photo, TFileBytes(300, 0x42)));
  std::istringstream script("box 40 30\npicture romm.png\nbackdrop broken.jpg\n");
  std::ostringstream out, err;
  ASSERT_EQ(RunScript(script, out, err, TRunOptions(true)), 0) << err.str();
  const std::string notices = err.str();
  EXPECT_EQ(notices.rfind("notice: the colour profile of broken.jpg is ignored: it is not a valid ICC profile", 0), 0u)
      << notices;
  // A single line in all means that romm.png, whose profile is whole, gave no notice.
  EXPECT_EQ(std::count(notices.begin(), notices.end(), '\n'), 1) << notices;
  EXPECT_EQ(out.str().find("broken.jpg is ignored"), std::string::npos) << out.str();
}

// The slideshow tells of the profile it passes over, and goes on.
TEST_F(ColourProfileTest, SlideshowNamesTheProfileItPassesOver) {
  WriteFileBytes("broken.jpg", Encode("jpg", PhotoPicture(64, 40, 0), TFileBytes(300, 0x42)));
  const TProgramResult r = RunQuendle({"slideshow", "broken.jpg", "-o", "frames", "--hold", "0.02"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Err.find("quendle: the colour profile of broken.jpg is ignored: "), std::string::npos) << r.Err;
  // One line is the notice and one is left for the rest of the run, so the profile cannot be
  // reported on several lines.
  EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 2) << r.Err;
}

}  // namespace
