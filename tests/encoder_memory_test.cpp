// Every encoder that runs out of memory says so in one form, "not enough
// memory to encode OUT", instead of its library's code or std::bad_alloc, and
// leaves nothing behind. Each case runs in a child process whose address
// space is capped just above what it holds once the writer is open.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "ChildReport.h"
#include "DemoFixture.h"
#include "media/FrameWriter.h"
#include "media/PictureFormat.h"

namespace fs = std::filesystem;

namespace {

// Far more than the room given: every encoder needs a few bytes per pixel.
constexpr int kWidth = 4000, kHeight = 3000;
constexpr rlim_t kRoom = rlim_t(16) << 20;

// Runs prepare, then, with the address space capped, what it returns; hands
// back the message it failed with ("done" when it did not fail).
std::string MessageWithLittleMemory(const std::function<std::function<void()>()>& prepare) {
  return ReportFromChild([&]() -> std::string {
    try {
      const std::function<void()> encode = prepare();
      LimitAddressSpaceTo(kRoom);
      encode();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "done";
  });
}

std::shared_ptr<TBitmap> LargeFrame() {
  auto frame = std::make_shared<TBitmap>(kWidth, kHeight);
  frame->Canvas()->Brush.Color = RGBColor(30, 60, 90);
  frame->Canvas()->FillRect({0, 0, kWidth, kHeight});
  return frame;
}

// A still picture written at once.
std::function<std::function<void()>()> Still(const std::string& out, TPictureFormat format) {
  return [=] {
    const std::shared_ptr<TBitmap> frame = LargeFrame();
    return [=] { WritePicture(out, format, *frame); };
  };
}

// An animation's writer opened (its threads made), then given the frame.
std::function<std::function<void()>()> Animation(const std::string& out) {
  return [=] {
    const std::shared_ptr<TBitmap> frame = LargeFrame();
    std::shared_ptr<IFrameWriter> writer = OpenFrameWriter(out, *OutputKindOf(out), {});
    return [=] {
      writer->Add(*frame);
      writer->Finish();
    };
  };
}

}  // namespace

// Videos are not in the table: libx264 and libvpx report a failed allocation
// through FFmpeg as a generic error ("Generic error in an external library",
// "Invalid argument"), which cannot be told from other failures.
TEST(EncoderMemory, RunningOutIsToldForTheOutput) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer's allocator cannot run in a small address space";
  struct TMemoryCase {
    std::string Out;
    std::function<std::function<void()>()> Prepare;
  };
  const std::vector<TMemoryCase> cases = {
      {"still.png", Still("still.png", TPictureFormat::Png)},
      {"still.webp", Still("still.webp", TPictureFormat::Webp)},
      {"show.webp", Animation("show.webp")},
      {"show.gif", Animation("show.gif")},
      {"frames", Animation("frames")},
  };
  for (const TMemoryCase& c : cases) {
    TScopedWorkDir work("encoder_memory");
    EXPECT_EQ(MessageWithLittleMemory(c.Prepare), "not enough memory to encode " + c.Out);
    EXPECT_TRUE(fs::is_empty(".")) << c.Out;
  }
}
