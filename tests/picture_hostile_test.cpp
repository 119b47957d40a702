// Hostile picture files: each gets the reason its fault deserves, leaves the
// window's picture as it was, and takes little memory however large a picture
// it claims.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "DemoFixture.h"
#include "ExportFiles.h"
#include "HostilePictures.h"
#include "demo/PictureFile.h"

namespace {

// Peak resident memory since the last reset, from the kernel's own count.
std::int64_t PeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
  return -1;
}

std::int64_t ResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6));
  return -1;
}

// Starts the peak count again from what the process holds now.
void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

class PictureHostileTest : public DemoWindowTest {
 protected:
  TScopedWorkDir Dir{"picture_hostile_test"};
};

}  // namespace

TEST_F(PictureHostileTest, EachFileGetsItsReasonKeepsThePictureAndStaysSmall) {
  auto kept = std::make_unique<TBitmap>(7, 5);
  const TGraphic* picture = kept.get();
  Form->Image1->Picture().SetGraphic(std::move(kept));
  for (const THostileCase& c : HostilePictureCases()) {
    SCOPED_TRACE(c.Name);
    ASSERT_LT(c.Bytes.size(), 1024u);
    WriteFileBytes(c.Name, c.Bytes);
    ResetPeakResident();
    const std::int64_t before = ResidentKiB();
    try {
      OpenPictureFile(*Form->Quendle, *Form->Image1, c.Name);
      ADD_FAILURE() << "decoded";
    } catch (const EPictureError& e) {
      EXPECT_EQ(e.Fault(), c.Fault);
      EXPECT_EQ(std::string(e.what()), "cannot read picture " + c.Name + ": " + c.Reason);
    }
    // Under 64 MiB for any file under 1 KiB.
    EXPECT_LT(PeakResidentKiB() - before, 64 * 1024);
    EXPECT_EQ(Form->Image1->Picture().Graphic(), picture);
    EXPECT_EQ(Form->Image1->Width(), 7);
  }
}

TEST_F(PictureHostileTest, DecodingBytesGivesTheReasonWithoutAName) {
  for (const THostileCase& c : HostilePictureCases()) {
    SCOPED_TRACE(c.Name);
    try {
      DecodePicture(c.Bytes);
      ADD_FAILURE() << "decoded";
    } catch (const EPictureError& e) {
      EXPECT_EQ(e.Fault(), c.Fault);
      EXPECT_EQ(std::string(e.what()), c.Reason);
    }
  }
}

// The good files beside the hostile ones (the fuzz seeds) all decode, with the
// orientation their names give.
TEST(PictureSeeds, GoodFilesDecode) {
  for (const auto& [name, bytes] : GoodPictureSeeds()) {
    SCOPED_TRACE(name);
    const TDecodedPicture picture = DecodePicture(bytes);
    EXPECT_GT(picture.Image.Width, 0);
    EXPECT_EQ(picture.Image.Pixels.size(), std::size_t(picture.Image.Width) * std::size_t(picture.Image.Height));
    const std::size_t exif = name.find("exif");
    EXPECT_EQ(picture.Orientation, exif == std::string::npos ? 1 : name[exif + 4] - '0');
  }
}
