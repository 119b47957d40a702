// Hostile bitmap files loaded through the picture control and through the
// runner's `load`: each gives its own message, and the picture the control
// held before is still there afterwards, size and pixels.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "BmpTestImages.h"
#include "TempDirTest.h"
#include "QuendleFixture.h"
#include "runner/Runner.h"
#include "quendle/surface/bitmapfile/BmpReader.h"
#include "authoring/BmpWriter.h"
#include "quendle/base/Exceptions.h"

using namespace bmptest;
namespace fs = std::filesystem;

namespace {

using TBytes = std::vector<std::uint8_t>;

TBytes Valid24() { return EncodeBmp(RichImage(6, 4), TBmpFormat::Rgb24); }

TBytes Cut(TBytes b, std::size_t size) {
  b.resize(size);
  return b;
}

TBytes With32(TBytes b, std::size_t offset, std::uint32_t v) {
  PatchU32(b, offset, v);
  return b;
}

TBytes With16(TBytes b, std::size_t offset, std::uint16_t v) {
  PatchU16(b, offset, v);
  return b;
}

// How a case puts its file in place: raw bytes, or something that is not a
// readable regular file.
enum class TKind { Bytes, Missing, Directory, Unreadable };

struct THostileFile {
  const char* Name;
  TKind Kind;
  std::function<TBytes()> Bytes;
  bool OpenError;  // the file-open message; otherwise the invalid-bitmap one
};

const THostileFile kFiles[] = {
    {"missing", TKind::Missing, nullptr, true},
    {"a directory", TKind::Directory, nullptr, true},
    {"no read permission", TKind::Unreadable, Valid24, true},
    {"empty", TKind::Bytes, [] { return TBytes{}; }, false},
    {"truncated header", TKind::Bytes, [] { return Cut(Valid24(), 30); }, false},
    {"truncated pixels", TKind::Bytes, [] { return Cut(Valid24(), Valid24().size() - 2); }, false},
    {"offset past the end", TKind::Bytes,
     [] { return With32(Valid24(), kOffPixelOffset, std::uint32_t(Valid24().size() + 4)); }, false},
    {"palette index beyond the colour count", TKind::Bytes,
     [] {
       THandBmp f;
       f.Width = 2;
       f.Bits = 8;
       f.ColoursUsed = 3;
       f.Palette = PaletteBytes({clRed, clWhite, clBlack});
       f.Pixels = {1, 3, 0, 0};
       return Build(f);
     },
     false},
    {"RLE run past the row", TKind::Bytes, [] { return RleBmp(8, 4, 2, {3, 1, 2, 0, 0, 1}); }, false},
    {"RLE run past the image", TKind::Bytes,
     [] { return RleBmp(8, 4, 2, {4, 1, 0, 0, 4, 1, 0, 0, 1, 0, 0, 1}); }, false},
    {"zero width", TKind::Bytes, [] { return With32(Valid24(), kOffWidth, 0); }, false},
    {"zero height", TKind::Bytes, [] { return With32(Valid24(), kOffHeight, 0); }, false},
    {"negative width", TKind::Bytes,
     [] { return With32(Valid24(), kOffWidth, std::uint32_t(-6)); }, false},
    {"width INT_MAX", TKind::Bytes, [] { return With32(Valid24(), kOffWidth, INT_MAX); }, false},
    // Two bytes of RLE claim 2^30 and 2^28 + 16384 pixels: refused from the header.
    {"absurd dimensions", TKind::Bytes, [] { return RleBmp(8, 32767, 32767, {0, 1}); }, false},
    {"just too many pixels", TKind::Bytes, [] { return RleBmp(8, 16384, 16385, {0, 1}); }, false},
    {"7 bits per pixel", TKind::Bytes, [] { return With16(Valid24(), kOffBits, 7); }, false},
    {"two planes", TKind::Bytes, [] { return With16(Valid24(), kOffPlanes, 2); }, false},
    {"a PNG file named .bmp", TKind::Bytes,
     [] {
       return TBytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                     0,    0,   0,   2,   0,    0,    0,    2,    8, 2, 0,    0, 0,   0,   0,   0};
     },
     false},
};

// The peak of this process's resident memory, in kilobytes.
long PeakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

class HostileBitmap : public TTempDirTest {
 protected:
  // Puts the case's file in place (nothing for a missing one) and returns its path.
  std::string Place(const THostileFile& c) {
    std::string name = c.Name;
    std::replace(name.begin(), name.end(), ' ', '_');  // one word for a script line
    const fs::path path = FDir / (name + ".bmp");
    fs::remove_all(path);
    if (c.Kind == TKind::Directory) fs::create_directory(path);
    if (c.Kind == TKind::Bytes || c.Kind == TKind::Unreadable) {
      const TBytes bytes = c.Bytes();
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    if (c.Kind == TKind::Unreadable) fs::permissions(path, fs::perms::none);
    return path.string();
  }

  static bool Skipped(const THostileFile& c) {
    return c.Kind == TKind::Unreadable && geteuid() == 0;  // permissions do not bind root
  }

  static std::string Expected(const THostileFile& c, const std::string& path) {
    return c.OpenError ? FileOpenErrorMessage(path) : std::string(kInvalidBitmapMessage);
  }
};

// The runner's output lines for a script, which ends with the given status (1
// once a line raised an error).
std::vector<std::string> RunnerLines(const std::string& script, int status = 0) {
  std::istringstream in(script);
  std::ostringstream out, err;
  TRunOptions options;
  options.Trace = true;
  EXPECT_EQ(RunScript(in, out, err, options), status);
  std::vector<std::string> lines;
  std::istringstream text(out.str());
  for (std::string l; std::getline(text, l);) lines.push_back(l);
  return lines;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST_F(HostileBitmap, PictureControlKeepsItsPicture) {
  TForm form(nullptr);
  auto* image = new TImage(&form);
  image->AutoSize = true;
  image->Picture().SetGraphic(GeneratedPicture(7, 5));
  const TGraphic* held = image->Picture().Graphic();
  const std::unique_ptr<TBitmap> original = GeneratedPicture(7, 5);

  for (const THostileFile& c : kFiles) {
    SCOPED_TRACE(c.Name);
    if (Skipped(c)) continue;
    const std::string path = Place(c);
    const long peakBefore = PeakResidentKb();
    try {
      image->LoadBitmapFromFile(path);
      ADD_FAILURE() << "loaded without error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), Expected(c, path));
      EXPECT_EQ(c.OpenError, dynamic_cast<const EFOpenError*>(&e) != nullptr);
    }
    // Nothing near the claimed size was allocated on the way to the refusal.
    EXPECT_LT(PeakResidentKb() - peakBefore, 64 * 1024);
    ASSERT_EQ(image->Picture().Graphic(), held);
    EXPECT_EQ(image->Width(), 7);
    EXPECT_EQ(image->Height(), 5);
    const TBitmap& now = image->Canvas()->Target();
    ASSERT_EQ(now.Width(), 7);
    ASSERT_EQ(now.Height(), 5);
    EXPECT_TRUE(std::equal(original->Data(), original->Data() + 35, now.Data()));
  }
}

// Through the runner: the error line, and the same snapshot as without the load,
// which shows the picture unchanged (drawn whole by a zoom at factor 1, in the
// frame before the effect's end stamps its caption over the small box).
TEST_F(HostileBitmap, RunnerReportsAndDrawsThePreviousPicture) {
  const std::string snapshot = (FDir / "snapshot.png").string();
  const auto play = [&](const std::string& loadLine, int status = 0) {
    fs::remove(snapshot);
    const std::vector<std::string> lines = RunnerLines(
        "box 20 16\npicture 9 7\n" + loadLine +
        "set EndRate 2\nset Step 2\nstart ZoomIn\ntick 2\nsnapshot " + snapshot + "\n",
        status);
    return std::make_pair(lines, ReadAll(snapshot));
  };
  const auto [plainLines, plainPicture] = play("");
  ASSERT_FALSE(plainPicture.empty());
  // The snapshot does show the picture: a good file of the same size changes it.
  const std::string good = (FDir / "good.bmp").string();
  WriteBmpFile(good, RichImage(9, 7), TBmpFormat::Rgb24);
  EXPECT_NE(play("load " + good + "\n").second, plainPicture);
  for (const THostileFile& c : kFiles) {
    SCOPED_TRACE(c.Name);
    if (Skipped(c)) continue;
    const std::string path = Place(c);
    const auto [lines, picture] = play("load " + path + "\n", 1);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "{\"error\":" + JsonString(Expected(c, path)) + "}");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), plainLines);
    EXPECT_EQ(picture, plainPicture);
  }
}
