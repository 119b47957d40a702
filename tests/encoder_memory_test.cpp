// Every encoder that runs out of memory says so in one form, "not enough
// memory to encode OUT", instead of its library's code or std::bad_alloc, and
// leaves nothing behind. Each case runs in a child process whose address
// space is capped just above what it holds once the writer is open.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "DemoFixture.h"
#include "runner/FrameWriter.h"
#include "runner/PictureFormat.h"

namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Far more than the room given: every encoder needs a few bytes per pixel.
constexpr int kWidth = 4000, kHeight = 3000;
constexpr rlim_t kRoom = rlim_t(16) << 20;

rlim_t AddressSpaceInUse() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return rlim_t(std::stoll(line.substr(7))) * 1024;
  return 0;
}

// Runs prepare, then, with the address space capped, what it returns; hands
// back the message it failed with ("done" when it did not fail).
std::string MessageWithLittleMemory(const std::function<std::function<void()>()>& prepare) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    std::string message = "done";
    try {
      const std::function<void()> encode = prepare();
      const rlim_t room = AddressSpaceInUse() + kRoom;
      const rlimit limit{room, room};
      setrlimit(RLIMIT_AS, &limit);
      encode();
    } catch (const std::exception& e) {
      message = e.what();
    }
    if (write(fds[1], message.data(), message.size()) < 0) _exit(3);
    _exit(0);
  }
  close(fds[1]);
  std::string message;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) message.append(buffer, std::size_t(n));
  close(fds[0]);
  waitpid(child, nullptr, 0);
  return message;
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
