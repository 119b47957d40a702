// Outputs that are no regular file: a FIFO or a socket named as the output is
// written directly, as cp would write it (no temporary name, no rename), so
// that its reader gets the whole file and the FIFO stays a FIFO. A directory
// named as a file is refused by name; a link to a regular file is still
// replaced under the safe rule.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "DemoFixture.h"
#include "ExportFiles.h"
#include "OutputWrites.h"
#include "ProgramRun.h"
#include "QuendleChild.h"
#include "StreamReceiver.h"
#include "script/Runner.h"

namespace fs = std::filesystem;

namespace {

std::string Text(const std::string& path) {
  const std::vector<std::uint8_t> bytes = FileBytes(path);
  return {bytes.begin(), bytes.end()};
}

void Save(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// What ffprobe (the real client) counts in a video: "codec,frames".
std::string Probed(const std::string& file) {
  const TProgramResult r =
      RunProgram("/usr/bin/ffprobe", {"-v", "error", "-select_streams", "v:0", "-count_frames",
                                      "-show_entries", "stream=codec_name,nb_read_frames", "-of",
                                      "csv=p=0", file});
  EXPECT_EQ(r.Status, 0) << r.Err;
  return r.Out;
}

bool IsFifo(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct TOutputCase {
  std::string What;
  std::function<std::string(const std::string&)> Write;
  std::string Extension;
};

}  // namespace

// Each writer into a FIFO: the reader gets the complete file; pictures and
// animations byte for byte what a regular file gets, a video (a stream: MP4
// fragmented) as many frames by ffprobe's count. Nothing else appears.
TEST(NonRegularOutput, AFifoGetsTheWholeFileAndStaysAFifo) {
  const std::vector<TOutputCase> cases = {
      {"snapshot", SnapshotTo, ".png"},      {"sheet", SheetTo, ".png"},
      {"webp sheet", SheetTo, ".webp"},      {"webp export", ExportTo, ".webp"},
      {"gif export", ExportTo, ".gif"},      {"mp4 export", ExportTo, ".mp4"},
      {"webm export", ExportTo, ".webm"},    {"mkv export", ExportTo, ".mkv"},
  };
  for (const TOutputCase& c : cases) {
    TScopedWorkDir work("nonregular_output_fifo");
    const std::string regular = "regular" + c.Extension, fifo = "fifo" + c.Extension;
    ASSERT_EQ(c.Write(regular), "") << c.What;
    std::string received;
    {
      const auto receiver = TReceiver::Fifo(fifo);
      ASSERT_EQ(c.Write(fifo), "") << c.What;
      received = receiver->Take();
    }
    EXPECT_TRUE(IsFifo(fifo)) << c.What;
    EXPECT_EQ(Names("."), (std::vector<std::string>{fifo, regular})) << c.What;
    if (c.Extension == ".mp4" || c.Extension == ".webm" || c.Extension == ".mkv") {
      Save("received" + c.Extension, received);
      EXPECT_EQ(Probed("received" + c.Extension), Probed(regular)) << c.What;
    } else {
      EXPECT_EQ(received, Text(regular)) << c.What;
    }
  }
}

// Character devices made in the test's own directory (the null and the full
// device, as root may): written directly, they stay devices; the full one's
// failure names the reason and that it was written directly.
TEST(NonRegularOutput, ACharacterDeviceIsWrittenDirectly) {
  struct TDeviceCase {
    std::function<std::string(const std::string&)> Write;
    std::string Name;
    unsigned Minor;     // of the memory devices' major number 1
    std::string Error;  // "" when the write succeeds
  };
  const std::string full = ": " + std::string(std::strerror(ENOSPC)) +
                           " (a character device, written directly: what went out stays there)";
  const std::vector<TDeviceCase> cases = {
      {ExportTo, "null.webp", 3, ""},
      {SheetTo, "null.png", 3, ""},
      {ExportTo, "full.gif", 7, "quendle: cannot write full.gif" + full + "\n"},
      {SheetTo, "full.png", 7, "cannot write full.png" + full},
  };
  for (const TDeviceCase& c : cases) {
    TScopedWorkDir work("nonregular_output_device");
    if (mknod(c.Name.c_str(), S_IFCHR | 0666, makedev(1, c.Minor)) != 0)
      GTEST_SKIP() << "cannot make a device here: " << std::strerror(errno);
    const int probe = open(c.Name.c_str(), O_WRONLY | O_CLOEXEC);
    if (probe < 0) GTEST_SKIP() << "devices do not open here: " << std::strerror(errno);
    close(probe);
    EXPECT_EQ(c.Write(c.Name), c.Error) << c.Name;
    struct stat info {};
    ASSERT_EQ(lstat(c.Name.c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode)) << c.Name;
    EXPECT_EQ(info.st_rdev, makedev(1, c.Minor)) << c.Name;
    EXPECT_EQ(Names("."), std::vector<std::string>{c.Name});
  }
}

// A socket is connected to and written; a link to a FIFO is written through.
TEST(NonRegularOutput, ASocketAndALinkToAFifoAreWrittenDirectly) {
  TScopedWorkDir work("nonregular_output_socket");
  ASSERT_EQ(ExportTo("regular.webp"), "");
  {
    const auto receiver = TReceiver::Socket("socket.webp");
    ASSERT_EQ(ExportTo("socket.webp"), "");
    EXPECT_EQ(receiver->Take(), Text("regular.webp"));
  }
  {
    const auto receiver = TReceiver::Fifo("fifo");
    fs::create_symlink("fifo", "link.webp");
    ASSERT_EQ(ExportTo("link.webp"), "");
    EXPECT_EQ(receiver->Take(), Text("regular.webp"));
  }
  EXPECT_TRUE(fs::is_symlink("link.webp"));
  EXPECT_TRUE(IsFifo("fifo"));
}

// The safe rule stays for a link to a regular file: the new file takes the
// link's name, and the file it pointed to keeps its bytes.
TEST(NonRegularOutput, ALinkToARegularFileIsReplacedAsBefore) {
  TScopedWorkDir work("nonregular_output_link");
  std::ofstream("target.png") << "old";
  fs::create_symlink("target.png", "link.png");
  ASSERT_EQ(SheetTo("link.png"), "");
  EXPECT_FALSE(fs::is_symlink("link.png"));
  EXPECT_GT(ReadPngFile("link.png").Width, 0);
  EXPECT_EQ(Text("target.png"), "old");
}

// A directory named as a file is told as such before anything is written.
TEST(NonRegularOutput, ADirectoryNamedAsAFileIsRefusedByName) {
  TScopedWorkDir work("nonregular_output_dir");
  fs::create_directory("shots.png");
  EXPECT_EQ(SheetTo("shots.png"), "cannot write shots.png: " + std::string(std::strerror(EISDIR)));
  EXPECT_EQ(SnapshotTo("shots.png"),
            "error: cannot write shots.png: " + std::string(std::strerror(EISDIR)) + "\n");
  EXPECT_EQ(Names("."), std::vector<std::string>{"shots.png"});
  EXPECT_TRUE(fs::is_empty("shots.png"));
}

// A snapshot is a PNG file, and its name must say so: the script is refused
// before anything plays (status 2), and nothing is written.
TEST(NonRegularOutput, ASnapshotNameThatIsNoPngIsRefused) {
  struct TNameCase {
    std::string Name;
    std::string Error;  // "" when the snapshot is written
  };
  const std::vector<TNameCase> cases = {
      {"shot.txt", "quendle: line 6: a snapshot is a PNG file: name it FILE.png, not 'shot.txt'\n"},
      {"shot", "quendle: line 6: a snapshot is a PNG file: name it FILE.png, not 'shot'\n"},
      {"shots/", "quendle: line 6: 'shots/' names a directory: a snapshot is a file, FILE.png\n"},
      {"SHOT.PNG", ""},
  };
  for (const TNameCase& c : cases) {
    TScopedWorkDir work("nonregular_output_snapshot_name");
    std::istringstream in(kSmallShow + "snapshot " + c.Name + "\n");
    std::ostringstream out, err;
    const int status = RunScript(in, out, err, TRunOptions{});
    EXPECT_EQ(err.str(), c.Error) << c.Name;
    EXPECT_EQ(status, c.Error.empty() ? 0 : 2) << c.Name;
    EXPECT_EQ(Names(".").size(), c.Error.empty() ? 1u : 0u) << c.Name;
  }
}

// A reader that leaves after one byte: the export fails with the reason and
// says that the FIFO was written directly; the FIFO stays, nothing appears.
TEST(NonRegularOutput, AFailedDirectWriteSaysSoAndTouchesNothingElse) {
  TScopedWorkDir work("nonregular_output_broken");
  std::ofstream("show.txt")
      << "box 320 240\npicture 320 240\nset Step 2\nstart SpinVir\ntick 200\n";
  ASSERT_EQ(mkfifo("out.gif", 0644), 0);
  const int reader = open("out.gif", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  fcntl(reader, F_SETPIPE_SZ, 4096);  // the export is larger: a write must wait for the reader
  TQuendleChild child({"export", "show.txt", "-o", "out.gif"});
  pollfd first{reader, POLLIN, 0};
  char byte = 0;
  EXPECT_EQ(poll(&first, 1, 10000), 1);
  EXPECT_EQ(read(reader, &byte, 1), 1);
  close(reader);
  const TChildEnd end = child.Wait();
  EXPECT_EQ(end.status, 1);
  EXPECT_NE(end.err.find("quendle: cannot write out.gif: " + std::string(std::strerror(EPIPE)) +
                         " (a FIFO, written directly: what went out stays there)\n"),
            std::string::npos)
      << end.err;
  EXPECT_EQ(Names("."), (std::vector<std::string>{"out.gif", "show.txt"}));
  EXPECT_TRUE(IsFifo("out.gif"));
}
