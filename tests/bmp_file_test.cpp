// Bitmap files on disk: reading them whole, the two load errors, writing
// through a temporary file, and TBitmap::LoadFromFile keeping its picture when
// a load fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "BmpTestImages.h"
#include "TempDirTest.h"
#include "quendle/surface/bitmapfile/BmpReader.h"
#include "authoring/BmpWriter.h"
#include "quendle/base/Exceptions.h"

using namespace bmptest;
namespace fs = std::filesystem;

namespace {

class BmpFile : public TTempDirTest {
 protected:
  // Files a test made unreadable are made readable again, so that they can go.
  void TearDown() override {
    // The overloads taking an error code store a failure here instead of throwing, so a problem
    // with one entry does not keep the base class from its own cleanup.
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(FDir, ignored))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    TTempDirTest::TearDown();
  }

  std::string PathOf(const std::string& name) const { return (FDir / name).string(); }

  // Replaces whatever the file held. The ASSERT leaves only this helper: after a failed write the
  // calling test is marked as failed but goes on.
  void WriteRaw(const std::string& path, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good());
  }
};

// The name goes in exactly as it was passed, so a reader that made the path absolute or tidied it
// would fail the comparison.
std::string FileOpenText(const std::string& name) { return "ﾌｧｲﾙ " + name + " は開けません"; }

// Only EFOpenError is caught; any other exception passes through and fails the test. ADD_FAILURE
// does not stop the caller, so the remaining names are still tried.
void ExpectFileOpenError(const std::string& name) {
  try {
    ReadWholeFile(name);
    ADD_FAILURE() << "read " << name << " without error";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), FileOpenText(name));
  }
}

// The sizes are asserted first because std::equal reads as many pixels from Data() as the image
// has, and would run past the end of a smaller bitmap. The comparison takes the rows as lying one
// after another without gaps.
void ExpectBitmapHolds(const TBitmap& bitmap, const TDecodedImage& image) {
  ASSERT_EQ(bitmap.Width(), image.Width);
  ASSERT_EQ(bitmap.Height(), image.Height);
  EXPECT_TRUE(std::equal(image.Pixels.begin(), image.Pixels.end(), bitmap.Data()));
}

// Runs in another directory for its lifetime, and returns to the first one.
class TWorkingDirectory {
 public:
  // The old directory is saved before the change. If the change throws, the destructor does not
  // run and there is nothing to undo.
  explicit TWorkingDirectory(const fs::path& dir) : FPrevious(fs::current_path()) {
    fs::current_path(dir);
  }
  // The current directory belongs to the whole process. A local object of this type puts it back
  // when the test body ends, before TearDown deals with the temporary directory.
  ~TWorkingDirectory() { fs::current_path(FPrevious); }

 private:
  fs::path FPrevious;
};

}  // namespace

TEST_F(BmpFile, ReadWholeFileReturnsEveryByte) {
  std::vector<std::uint8_t> bytes(70000);
  // Adding i / 256 makes neighbouring blocks of 256 bytes differ: byte 0 is 0, while byte 256 is
  // the low byte of 1793, which is 1. A block lost or read twice would therefore show.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 7 + i / 256);
  WriteRaw(PathOf("data.bin"), bytes);
  EXPECT_EQ(ReadWholeFile(PathOf("data.bin")), bytes);
  // An empty file is read successfully here; refusing it as a bitmap is left to DecodeBmp.
  WriteRaw(PathOf("empty.bin"), {});
  EXPECT_TRUE(ReadWholeFile(PathOf("empty.bin")).empty());
}

TEST_F(BmpFile, MissingFilesAndNonRegularFilesRaiseFileOpenError) {
  fs::create_directory(FDir / "folder");
  ASSERT_EQ(mkfifo(PathOf("pipe").c_str(), 0600), 0);  // must not block waiting for a writer
  const std::string names[] = {PathOf("absent.bmp"), PathOf("folder"), PathOf("pipe"),
                               PathOf("folder/../absent.bmp"), ""};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ExpectFileOpenError(name);
  }
  // A relative name is reported just as given.
  TWorkingDirectory here(FDir);
  ExpectFileOpenError("absent.bmp");
  ExpectFileOpenError("folder");
}

TEST_F(BmpFile, UnreadableFileRaisesFileOpenError) {
  if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
  const std::string path = PathOf("locked.bmp");
  WriteBmpFile(path, RichImage(2, 2), TBmpFormat::Rgb24);
  // The mode is changed only after writing, since the file has to exist first. TearDown gives the
  // permissions back.
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  ExpectFileOpenError(path);
}

TEST_F(BmpFile, FileTooLargeForABitmapIsInvalid) {
  const std::string path = PathOf("huge.bmp");
  { std::ofstream create(path, std::ios::binary); }
  // One byte over the limit. The cast comes before the addition, so the sum is formed in the wide
  // type.
  fs::resize_file(path, std::uintmax_t(kMaxBitmapFileSize) + 1);  // sparse: costs no disk space
  try {
    // The file exists and can be opened, so the error expected is the one for bad content and not
    // EFOpenError.
    ReadWholeFile(path);
    ADD_FAILURE() << "no error";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), kInvalidBitmapMessage);
  }
}

TEST_F(BmpFile, WriteBmpFileReplacesTheFileAndLeavesNoTemporary) {
  const std::string path = PathOf("picture.bmp");
  WriteRaw(path, {1, 2, 3});
  const TDecodedImage image = RichImage(6, 5);
  WriteBmpFile(path, image, TBmpFormat::Rgb32);
  // Comparing the whole file with the encoding made in memory would also reveal leftovers of the
  // three old bytes.
  EXPECT_EQ(ReadWholeFile(path), EncodeBmp(image, TBmpFormat::Rgb32));
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(BmpFile, WriteBmpFileFailureThrowsAndLeavesNothing) {
  const std::string path = PathOf("no-such-dir/picture.bmp");
  EXPECT_THROW(WriteBmpFile(path, RichImage(2, 2), TBmpFormat::Rgb24), std::system_error);
  EXPECT_FALSE(fs::exists(FDir / "no-such-dir"));
  // A target that cannot be replaced: the temporary file is removed again.
  fs::create_directory(FDir / "taken");
  // A directory with something in it cannot be replaced by a file, and the entry later shows that
  // the target was left alone.
  fs::create_directory(FDir / "taken" / "inner");
  EXPECT_THROW(WriteBmpFile(PathOf("taken"), RichImage(2, 2), TBmpFormat::Rgb24),
               std::system_error);
  EXPECT_FALSE(fs::exists(PathOf("taken.tmp")));
  EXPECT_TRUE(fs::is_directory(FDir / "taken" / "inner"));
}

TEST_F(BmpFile, LoadFromFileTakesSizeAndPixels) {
  const TDecodedImage image = PaletteImage(37, 11, 7);
  WriteBmpFile(PathOf("pal.bmp"), image, TBmpFormat::Pal4Rle);
  // Starts at a size different from the file's, so the load has to change the dimensions too.
  TBitmap bitmap(3, 3);
  bitmap.LoadFromFile(PathOf("pal.bmp"));
  ExpectBitmapHolds(bitmap, image);

  // A relative name is opened against the current directory.
  const TDecodedImage other = RichImage(4, 9);
  // Written under its full path before the directory changes, then loaded by its bare name.
  WriteBmpFile(PathOf("rel.bmp"), other, TBmpFormat::Core24);
  TWorkingDirectory here(FDir);
  bitmap.LoadFromFile("rel.bmp");
  ExpectBitmapHolds(bitmap, other);
}

TEST_F(BmpFile, FailedLoadKeepsPreviousSizeAndPixels) {
  const TDecodedImage image = RichImage(8, 6);
  WriteBmpFile(PathOf("good.bmp"), image, TBmpFormat::Rgb24);
  std::vector<std::uint8_t> broken = EncodeBmp(RichImage(20, 20), TBmpFormat::Rgb24);
  // A row of 20 pixels is 60 bytes, so this removes one pixel and leaves the header and 19 rows
  // whole. A loader that filled the bitmap while decoding would already have overwritten the old
  // picture.
  broken.resize(broken.size() - 3);  // last row cut short
  WriteRaw(PathOf("broken.bmp"), broken);

  TBitmap bitmap;
  bitmap.LoadFromFile(PathOf("good.bmp"));
  EXPECT_THROW(bitmap.LoadFromFile(PathOf("broken.bmp")), EInvalidGraphic);
  ExpectBitmapHolds(bitmap, image);
  // Here the load fails before there are any bytes to decode, the other way it can go wrong.
  EXPECT_THROW(bitmap.LoadFromFile(PathOf("missing.bmp")), EFOpenError);
  ExpectBitmapHolds(bitmap, image);
}
