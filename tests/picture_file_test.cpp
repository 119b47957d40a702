// Picture files: the runner's `picture FILE` and the window's opener load PNG,
// JPEG, GIF, WebP and BMP auto-sized; a file that cannot be read keeps the picture.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DemoFixture.h"
#include "ExportFiles.h"
#include "PictureEncoders.h"
#include "ScriptPlay.h"
#include "demo/PictureFile.h"
#include "runner/FrameWriter.h"
#include "runner/PngWriter.h"
#include "runner/Runner.h"
#include "authoring/BmpWriter.h"

namespace {

// Neither side is a multiple of 4 or 8, so BMP rows need padding (39 bytes become 40) and JPEG
// blocks are only partly filled.
constexpr int kW = 13, kH = 9;

// A picture with few colours (a GIF keeps them exactly) that differ pixel by pixel.
TDecodedImage Pattern() {
  TDecodedImage image;
  image.Width = kW;
  image.Height = kH;
  // The 117 pixels all have different colours, fewer than the 256 a GIF palette holds. No channel
  // wraps: the highest red is 228, the highest green 224 and the lowest blue 116.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      image.Pixels.push_back(RGBColor(std::uint8_t(x * 19), std::uint8_t(y * 28), std::uint8_t(200 - x * 7)));
  return image;
}

// Takes the picture by value because Adopt is given it by move; a caller that passes an lvalue
// keeps its own copy.
std::unique_ptr<TBitmap> BitmapOf(TDecodedImage image) {
  auto b = std::make_unique<TBitmap>();
  b->Adopt(std::move(image));
  return b;
}

// Three bytes a pixel in the order red, green, blue, taken through the accessors so that the
// packing of the 32-bit pixel does not matter.
std::vector<std::uint8_t> Rgb(const TDecodedImage& image) {
  std::vector<std::uint8_t> rgb;
  for (std::uint32_t p : image.Pixels) rgb.insert(rgb.end(), {RedOf(p), GreenOf(p), BlueOf(p)});
  return rgb;
}

// The pattern in each format, written by a writer that knows it.
void WritePattern(const std::string& file) {
  const TDecodedImage image = Pattern();
  std::string ext = std::filesystem::path(file).extension().string();
  // Lower-cased so that "P.BMP" reaches the BMP writer. The cast matters because tolower is
  // undefined for negative char values. An extension not listed below writes nothing.
  for (char& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  if (ext == ".png") WritePng(file, *BitmapOf(image));
  if (ext == ".bmp") WriteBmpFile(file, image, TBmpFormat::Rgb24);
  if (ext == ".jpg") {
    TJpegRecipe jpeg;
    jpeg.Width = kW;
    jpeg.Height = kH;
    // The best quality keeps the loss small enough for the tolerance of 12 that the JPEG case
    // allows.
    jpeg.Quality = 100;
    jpeg.Samples = Rgb(image);
    WriteFileBytes(file, EncodeJpeg(jpeg));
  }
  if (ext == ".webp") {
    TWebpRecipe webp;
    webp.Frames.push_back({0, 0, kW, kH, {}});
    for (std::uint8_t c : Rgb(image)) {
      webp.Frames[0].Rgba.push_back(c);
      // Rgb gives three bytes a pixel and the WebP frame takes four: when the size reaches 3, 7,
      // 11 and so on, a colour has just been completed and its opaque alpha follows.
      if (webp.Frames[0].Rgba.size() % 4 == 3) webp.Frames[0].Rgba.push_back(255);
    }
    WriteFileBytes(file, EncodeWebp(webp));
  }
  if (ext == ".gif") {
    auto gif = OpenGifWriter(file, TFrameWriterOptions{.EveryFrame = true});
    gif->Add(*BitmapOf(image));
    gif->Finish();
  }
}

RunResult Play(const std::string& script) { return PlayScript(script, false); }

// BurstOut's first frame puts every tile in its place: in a box of the
// picture's size the snapshot is the bound picture itself.
std::string ShowPicture(const std::string& pictureLines, int w, int h) {
  // The box comes first and the picture lines are put in unchanged, so a caller can bind one
  // picture and then try to replace it before the effect starts.
  return "box " + std::to_string(w) + " " + std::to_string(h) + "\n" + pictureLines +
         "set TipSize 4\nset Step 1\nstart BurstOut\ntick\nsnapshot shown.png\n";
}

class PictureFileTest : public ::testing::Test {
 protected:
  TScopedWorkDir Dir{"picture_file_test"};
};

}  // namespace

TEST_F(PictureFileTest, RunnerLoadsEachFormatAutoSized) {
  const TDecodedImage pattern = Pattern();
  // The tolerance is per channel; 0 demands the exact colour. "P.BMP" checks that an extension in
  // capitals works too.
  struct Case {
    const char* file;
    int tolerance;  // JPEG is lossy
  } cases[] = {{"p.png", 0}, {"p.gif", 0}, {"p.bmp", 0}, {"p.jpg", 12}, {"P.BMP", 0}, {"p.webp", 0}};
  for (const Case& c : cases) {
    WritePattern(c.file);
    // A generated 40x30 picture is bound first, so a 13x9 snapshot shows that the file replaced it
    // and brought its own size.
    const RunResult r = Play(ShowPicture(std::string("picture 40 30\npicture ") + c.file + "\n", kW, kH));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "") << c.file;
    const TDecodedImage shown = ReadPngFile("shown.png");
    ASSERT_EQ(shown.Width, kW) << c.file;
    ASSERT_EQ(shown.Height, kH) << c.file;
    // The size assertions above keep i within the pattern's pixels.
    for (std::size_t i = 0; i < shown.Pixels.size(); ++i) {
      const std::uint32_t a = shown.Pixels[i], b = pattern.Pixels[i];
      EXPECT_NEAR(RedOf(a), RedOf(b), c.tolerance) << c.file << " pixel " << i;
      EXPECT_NEAR(GreenOf(a), GreenOf(b), c.tolerance) << c.file << " pixel " << i;
      EXPECT_NEAR(BlueOf(a), BlueOf(b), c.tolerance) << c.file << " pixel " << i;
    }
  }
}

TEST_F(PictureFileTest, UnreadableFileIsReportedAndKeepsThePicture) {
  WritePattern("good.png");
  const std::vector<std::uint8_t> png = FileBytes("good.png");
  // 40 bytes hold the whole signature and header chunk (8 + 25) but break off in the head of the
  // next chunk, so the file is recognised as a PNG and fails only while being read.
  std::ofstream("truncated.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), 40);
  std::ofstream("garbage.png") << "this is no picture";
  // The letters BM mark a BMP file, so this one gets the BMP reader's message, while garbage.png
  // matches no format.
  std::ofstream("bad.bmp") << "BM but nothing more";
  std::filesystem::create_directory("folder.png");
  ASSERT_EQ(mkfifo("fifo.png", 0600), 0);  // opened without waiting for a writer
  // gone.png is never created, so this link leads nowhere; the next one leads to itself.
  std::filesystem::create_symlink("gone.png", "dangling.png");
  std::filesystem::create_symlink("loop.png", "loop.png");
  std::filesystem::create_symlink("/dev/zero", "zeros.png");  // read from, never written
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {
      {"missing.png", "error: cannot open picture missing.png: No such file or directory\n"},
      {"folder.png", "error: cannot open picture folder.png: Is a directory\n"},
      {"fifo.png", "error: cannot open picture fifo.png: a FIFO, not a regular file\n"},
      {"zeros.png", "error: cannot open picture zeros.png: a character device, not a regular file\n"},
      {"dangling.png", "error: cannot open picture dangling.png: No such file or directory\n"},
      {"loop.png", "error: cannot open picture loop.png: Too many levels of symbolic links\n"},
      {"garbage.png", "error: cannot read picture garbage.png: not a PNG, JPEG, GIF, WebP or BMP picture\n"},
      {"truncated.png", "error: cannot read picture truncated.png: "},
      {"bad.bmp", "error: cannot read picture bad.bmp: not a valid BMP file\n"},
  };
  // The generated picture stays bound, at its own size.
  ASSERT_EQ(Play(ShowPicture("picture 20 10\n", 20, 10)).status, 0);
  // The snapshot of the generated picture alone, which every run with a bad file must reproduce
  // pixel by pixel.
  const std::vector<std::uint32_t> before = ReadPngFile("shown.png").Pixels;
  for (const Case& c : cases) {
    const RunResult r = Play(ShowPicture(std::string("picture 20 10\npicture ") + c.file + "\n", 20, 10));
    EXPECT_EQ(r.status, 1);
    // Compares only the start of the output, because the case for truncated.png leaves the reason
    // after the colon open.
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    EXPECT_EQ(ReadPngFile("shown.png").Pixels, before) << c.file;
  }
}

TEST_F(PictureFileTest, TransparentPartsLieOnBlack) {
  // One opaque and one fully transparent pixel of the same colour.
  TPngRecipe png;
  png.Width = 2;
  // With alpha 255 the colour stays as it is; with alpha 0 it is weighed down to black, although
  // the stored colour is the same.
  png.Rows = {{200, 120, 40, 255, 200, 120, 40, 0}};
  WriteFileBytes("alpha.png", EncodePng(png));
  const TDecodedImage image = ReadPictureFile("alpha.png");
  EXPECT_EQ(image.Pixels, (std::vector<std::uint32_t>{RGBColor(200, 120, 40), clBlack}));
}

TEST_F(PictureFileTest, LoadLineStillTakesOnlyBitmapsWithTheirOwnMessages) {
  WritePattern("p.png");
  // p.png is a picture that the picture line would accept, yet load refuses it. The script goes on
  // after that error, so both messages arrive, in the order of the lines.
  const RunResult r = Play("picture 20 10\nload p.png\nload none.bmp\n");
  EXPECT_EQ(r.err, std::string("error: ") + kInvalidBitmapMessage + "\nerror: " +
                       FileOpenErrorMessage("none.bmp") + "\n");
}

TEST_F(PictureFileTest, PictureLineTakesAFileOrTwoNumbers) {
  // The number of arguments decides: one is a file name, two are a size and must be numbers, which
  // is why 'a' is reported as a bad number and not as a file. These script errors end with status
  // 2, an unreadable picture with 1.
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"picture\n", "quendle: line 1: 'picture' takes 1 to 2 arguments\n"},
      {"picture a b\n", "quendle: line 1: bad number 'a'\n"},
      {"picture 1 2 3\n", "quendle: line 1: 'picture' takes 1 to 2 arguments\n"},
  };
  for (const Case& c : cases) {
    const RunResult r = Play(c.script);
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_EQ(r.err, c.error);
  }
}

class PictureFileWindowTest : public DemoWindowTest {
 protected:
  TScopedWorkDir Dir{"picture_file_window_test"};
};

TEST_F(PictureFileWindowTest, OpenedFileSizesImage1AndTheGrid) {
  WritePattern("p.gif");
  OpenPictureFile(*Form->Quendle, *Form->Image1, "p.gif");
  EXPECT_EQ(Form->Image1->Width(), kW);
  EXPECT_EQ(Form->Image1->Height(), kH);
  // Bound again: the grid follows the new size at the stored TipSize 10.
  EXPECT_EQ(Inside(*Form->Quendle).Cols(), kW / 10 + 1);
  // 9 / 10 + 1 makes one row, as 13 / 10 + 1 above makes two columns.
  EXPECT_EQ(Inside(*Form->Quendle).Rows(), kH / 10 + 1);
  EXPECT_EQ(Form->Quendle->Image(), Form->Image1);

  // The address is compared after the failed opening: the same graphic object must still be there,
  // so nothing may be replaced before the file has been read.
  const TGraphic* kept = Form->Image1->Picture().Graphic();
  EXPECT_THROW(OpenPictureFile(*Form->Quendle, *Form->Image1, "missing.jpg"), EFOpenError);
  EXPECT_EQ(Form->Image1->Picture().Graphic(), kept);
  EXPECT_EQ(Form->Image1->Width(), kW);
}

TEST_F(PictureFileWindowTest, RunnerPicturesGoIntoImage1) {
  WritePattern("p.png");
  // ZoomIn stretches the whole of Image1: its source block is the file's size.
  std::istringstream in("client 532 230\npicture p.png\nclick ZoomIn\ntick\n");
  std::ostringstream out, err;
  ASSERT_EQ(RunScript(in, out, err, TRunOptions{true}), 0);
  EXPECT_EQ(err.str(), "");
  // The 13 and 9 in the expected text are kW and kH written out, so it must change along with
  // them.
  EXPECT_NE(out.str().find("\"src\":\"picture\",\"sx\":0,\"sy\":0,\"sw\":13,\"sh\":9"), std::string::npos)
      << out.str();
}
