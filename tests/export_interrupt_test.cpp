// The quendle program interrupted or out of room in the middle of an export:
// the previous output stays whole and nothing else is left behind.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sched.h>

#include "DemoFixture.h"
#include "ExportFiles.h"
#include "QuendleChild.h"

namespace fs = std::filesystem;

namespace {

// Every file under dir (a directory's files by their relative names) with its bytes.
std::map<std::string, std::vector<std::uint8_t>> Contents(const fs::path& dir) {
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    files[fs::relative(e.path(), dir).string()] =
        e.is_regular_file() ? FileBytes(e.path().string()) : std::vector<std::uint8_t>{};
  return files;
}

bool HasTemporary(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".part-") != std::string::npos) return true;
  return false;
}

std::size_t FramesIn(const fs::path& dir) {
  std::size_t n = 0;
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) ++n;
  return n;
}

fs::path TemporaryIn(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".part-") != std::string::npos) return e.path();
  return {};
}

const char* kShort = "box 40 30\npicture 40 30\nset Step 9\nstart SpinVir\ntick 10\n";
// Far longer than any test waits for.
const char* kEndless = "box 120 80\npicture 120 80\nset Step 100000\nstart SpinVir\ntick 100000\n";

}  // namespace

TEST(ExportInterrupted, SignalMidRunLeavesThePreviousOutputWholeAndNothingElse) {
  TScopedWorkDir work("export_interrupted");
  std::ofstream("short.txt") << kShort;
  std::ofstream("endless.txt") << kEndless;
  for (const std::string out : {"frames", "show.webp", "show.gif"}) {
    ASSERT_EQ(RunQuendleChild({"export", "short.txt", "-o", out}).status, 0) << out;
    const auto before = Contents(work.Dir());
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
      TQuendleChild child({"export", "endless.txt", "-o", out});
      // Interrupted while writing: a directory's frames are being written,
      // an animation is being encoded into its open temporary file.
      ASSERT_TRUE(Eventually([&] {
        const fs::path temporary = TemporaryIn(work.Dir());
        return !temporary.empty() && (out != "frames" || FramesIn(temporary) >= 3);
      })) << out;
      if (out != "frames") std::this_thread::sleep_for(std::chrono::milliseconds(50));
      kill(child.Pid(), sig);
      const TChildEnd run = child.Wait();
      // Ended by the signal itself, which a shell reports as 128 + signal.
      EXPECT_EQ(run.signal, sig) << out << ": " << run.err;
      EXPECT_EQ(Contents(work.Dir()), before) << out << " after signal " << sig;
    }
  }
}

TEST(ExportInterrupted, TheInterruptedRunLeftNoTemporaryEvenWhenNoOutputExisted) {
  TScopedWorkDir work("export_interrupted_new");
  std::ofstream("endless.txt") << kEndless;
  TQuendleChild child({"export", "endless.txt", "-o", "new/"});
  ASSERT_TRUE(Eventually([&] { return HasTemporary(work.Dir()); }));
  kill(child.Pid(), SIGINT);
  EXPECT_EQ(child.Wait().signal, SIGINT);
  EXPECT_EQ(Contents(work.Dir()).size(), 1u);  // endless.txt alone
}

namespace {

// A small file system of its own for the test: a tmpfs in a mount namespace
// of this process (so that nothing outside sees it), where that is allowed.
class TSmallDisk {
 public:
  explicit TSmallDisk(const fs::path& at) : FAt(at) {
    fs::create_directories(at);
    FMounted = unshare(CLONE_NEWNS) == 0 &&
               mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64k,nr_inodes=1000") == 0;
  }
  ~TSmallDisk() {
    if (FMounted) umount(FAt.c_str());
  }
  bool Mounted() const { return FMounted; }

 private:
  fs::path FAt;
  bool FMounted = false;
};

}  // namespace

TEST(ExportDiskFull, DirectoryExportKeepsThePreviousFramesAndSaysWhy) {
  TScopedWorkDir work("export_disk_full");
  std::ofstream("short.txt") << kShort;
  std::ofstream("long.txt") << "box 40 30\npicture 40 30\nset Step 99\nstart SpinVir\ntick 100\n";
  const TSmallDisk disk(work.Dir() / "disk");
  // Without a tmpfs of its own, a file size limit fails the writes instead
  // (the limit is set for the second run only).
  std::function<void()> limit;
  std::string reason = std::strerror(ENOSPC);
  if (!disk.Mounted()) {
    limit = [] {
      const rlimit small{100, 100};
      setrlimit(RLIMIT_FSIZE, &small);
    };
    reason = std::strerror(EFBIG);
  }
  ASSERT_EQ(RunQuendleChild({"export", "short.txt", "-o", "disk/frames"}).status, 0);
  const auto before = Contents("disk");
  ASSERT_EQ(before.size(), 11u);  // the directory and its ten frames

  const TChildEnd run = RunQuendleChild({"export", "long.txt", "-o", "disk/frames"}, limit);
  EXPECT_EQ(run.status, 1);
  // The frame that did not fit, by its place in the output, and the reason.
  EXPECT_EQ(run.err.rfind("quendle: cannot write disk/frames/frame-", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(".png: " + reason + "\n"), std::string::npos) << run.err;
  EXPECT_EQ(Contents("disk"), before);
}
