// Everything the tools write goes through one safe path: exclusive temporary
// names that a planted link cannot redirect, the previous output kept whole on
// any failure with the reason named, and directories replaced as a whole.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "DemoFixture.h"
#include "ExportFiles.h"
#include "OutputWrites.h"
#include "script/Export.h"
#include "media/FrameWriter.h"
#include "media/OutputCleanup.h"
#include "media/OutputDirectory.h"
#include "media/OutputFile.h"
#include "script/Runner.h"
#include "script/Sheet.h"

namespace fs = std::filesystem;

namespace {

// Every entry under dir with its bytes (a directory or link: its kind only).
std::map<std::string, std::string> Contents(const fs::path& dir) {
  // Keys are paths relative to dir, so a test can compare the result with literal names such as
  // "out/notes.txt", or compare two maps taken before and after a step to show that nothing
  // appeared, vanished or changed.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(e.path(), dir).string();
    // Links are tested first because is_directory follows them: a link to a directory would
    // otherwise be recorded as "dir". The iterator does not descend through directory links by
    // default, so what lies behind one is not listed under the link's name.
    if (e.is_symlink())
      files[name] = "-> " + fs::read_symlink(e.path()).string();
    else if (e.is_directory())
      files[name] = "dir";
    else {
      const std::vector<std::uint8_t> bytes = FileBytes(e.path().string());
      files[name] = std::string(bytes.begin(), bytes.end());
    }
  }
  return files;
}

std::string Text(const fs::path& file) {
  const std::vector<std::uint8_t> bytes = FileBytes(file.string());
  return {bytes.begin(), bytes.end()};
}

// Whether the file decodes as what its name says.
bool ReadsBack(const std::string& path) {
  // The extension alone picks the decoder, and whatever is neither .webp nor .gif is read as PNG,
  // which covers the single frame of a directory export.
  const std::string ext = fs::path(path).extension().string();
  if (ext == ".webp") return !ReadWebpAnimation(path).Frames.empty();
  if (ext == ".gif") return !ReadGifAnimation(path).Frames.empty();
  return ReadPngFile(path).Width > 0;
}

// One way of writing an output. write takes the output's name and returns the error message, "" on
// success. file differs from out only where out is a directory, which cannot be decoded itself.
struct TWriteCase {
  std::string what;
  std::function<std::string(const std::string&)> write;
  std::string out;
  std::string file;  // the file to read back ("" for out itself)
};

const std::vector<TWriteCase>& WriteCases() {
  static const std::vector<TWriteCase> cases = {
      {"snapshot", SnapshotTo, "shot.png", ""},
      {"sheet", SheetTo, "sheet.png", ""},
      {"webp export", ExportTo, "show.webp", ""},
      {"gif export", ExportTo, "show.gif", ""},
      {"directory export", ExportTo, "frames", "frames/frame-00000.png"},
  };
  return cases;
}

// Writes fail with EFBIG ("File too large") beyond limit bytes a file while it
// lives, as they would on a full disk.
class TFileSizeLimit {
 public:
  // The old limit is read first because its hard maximum is kept: only the soft limit drops, so
  // the destructor may raise it again without privileges. SIGXFSZ must be ignored, since its
  // default action ends the process before write can return EFBIG. Both settings hold for the
  // whole process, not just this thread.
  explicit TFileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &FSaved);
    FSavedHandler = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{limit, FSaved.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~TFileSizeLimit() {
    // The limit goes back before the handler, so no write can exceed the small limit while the
    // signal's default action is in force.
    setrlimit(RLIMIT_FSIZE, &FSaved);
    std::signal(SIGXFSZ, FSavedHandler);
  }

 private:
  rlimit FSaved{};
  void (*FSavedHandler)(int) = nullptr;
};

}  // namespace

TEST(SafeOutput, PlantedLinksAtTemporaryNamesRedirectNothing) {
  for (const TWriteCase& c : WriteCases()) {
    TScopedWorkDir work("safe_output_links");
    std::ofstream("victim") << "precious";
    // The names earlier versions wrote through, and any this process might
    // be expected to pick.
    std::vector<std::string> planted = {c.out + ".tmp"};
    // The process id is part of the guess because it is the piece of a temporary name that an
    // outsider could find out. Four counters are tried for each output.
    for (int i = 0; i < 4; ++i)
      planted.push_back(c.out + ".part-" + std::to_string(getpid()) + "-" + std::to_string(i));
    for (const std::string& name : planted) fs::create_symlink("victim", name);

    // The write has to succeed although these names are taken. Opening one of them through its
    // link would truncate victim, which the next check would show.
    EXPECT_EQ(c.write(c.out), "") << c.what;
    EXPECT_EQ(Text("victim"), "precious") << c.what;
    // The planted entries must survive as links: neither renamed over nor removed during cleanup.
    for (const std::string& name : planted) EXPECT_TRUE(fs::is_symlink(name)) << name;
    EXPECT_TRUE(ReadsBack(c.file.empty() ? c.out : c.file)) << c.what;
  }
}

TEST(SafeOutput, ALinkPlantedInAPreviousExportDirectoryIsRefused) {
  TScopedWorkDir work("safe_output_dir_link");
  std::ofstream("victim") << "precious";
  ASSERT_EQ(ExportTo("frames"), "");
  // A link's target is resolved from the link's own directory, hence "../victim". The added ".tmp"
  // makes the name differ from a frame's, so the directory no longer passes as a previous export.
  fs::create_symlink("../victim", "frames/" + PngFrameName(0) + ".tmp");
  const auto before = Contents(".");
  EXPECT_NE(ExportTo("frames").find("cannot write frames: the directory holds other files"),
            std::string::npos);
  // Comparing the whole tree covers the victim's bytes, the old frames, the planted link and any
  // temporary entry left behind.
  EXPECT_EQ(Contents("."), before);
}

TEST(SafeOutput, AFailedWriteKeepsThePreviousOutputAndNamesTheReason) {
  const std::string reason = std::strerror(EFBIG);
  for (const TWriteCase& c : WriteCases()) {
    TScopedWorkDir work("safe_output_fail");
    if (c.file.empty()) {
      std::ofstream(c.out) << "old";
    } else {
      // The old directory holds just one file with a frame's name, so it is accepted as a previous
      // export and the attempt gets as far as writing. A foreign file would be refused earlier,
      // with another reason.
      fs::create_directory(c.out);
      std::ofstream(c.file) << "old";
    }
    const auto before = Contents(".");
    std::string message;
    {
      // The limit lives only for this block, so the checks below and their output run under the
      // normal one.
      const TFileSizeLimit limit(64);  // every output here is larger
      message = c.write(c.out);
    }
    // The message must give the final name, not the temporary one: for the directory export that
    // is "cannot write frames/frame-00000.png: " and the reason.
    const std::string named = "cannot write " + (c.file.empty() ? c.out : c.file) + ": " + reason;
    EXPECT_NE(message.find(named), std::string::npos) << c.what << ": " << message;
    EXPECT_EQ(Contents("."), before) << c.what;
  }
}

TEST(SafeOutput, TemporaryNamesLieBesideTheTargetAndDiffer) {
  const std::string a = TemporaryNameBeside("dir/show.webp");
  EXPECT_EQ(a.rfind("dir/show.webp.part-", 0), 0u) << a;
  EXPECT_NE(TemporaryNameBeside("dir/show.webp"), a);
  // The trailing slash is dropped first; otherwise the temporary name would lie inside the
  // directory instead of beside it.
  EXPECT_EQ(TemporaryNameBeside("frames/").rfind("frames.part-", 0), 0u);
  // A long last component is shortened to stay a valid name.
  const std::string longName = "d/" + std::string(250, 'x') + ".png";
  // The last component has 250 + 4 = 254 characters, valid by itself, but any ".part-" suffix
  // would take it past the usual 255-byte limit for a name.
  const std::string shortened = TemporaryNameBeside(longName);
  EXPECT_EQ(shortened.rfind("d/xxx", 0), 0u);
  EXPECT_LE(fs::path(shortened).filename().string().size(), 255u);
}

TEST(SafeOutput, OutputFileGetsTheOrdinaryPermissionsAndReplacesTheOldWhole) {
  TScopedWorkDir work("safe_output_file");
  std::ofstream("out.bin") << "old";
  // With this mask an ordinary new file gets 0666 & ~027 = 0640, the mode checked below. A
  // temporary file's private 0600 would fail that check.
  const mode_t saved = umask(027);
  {
    TOutputFile file("out.bin");
    file.Write("new", 3);
    EXPECT_EQ(Text("out.bin"), "old");  // until the commit
    file.Commit();
  }
  umask(saved);
  EXPECT_EQ(Text("out.bin"), "new");
  struct stat info {};
  ASSERT_EQ(stat("out.bin", &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  {
    // Leaving the scope without Commit discards the data: "new" stays and no temporary file
    // remains beside it.
    TOutputFile abandoned("out.bin");
    abandoned.Write("half", 4);
  }
  EXPECT_EQ(Contents("."), (std::map<std::string, std::string>{{"out.bin", "new"}}));
}

namespace {

// Frames written by hand, each holding mark.
void WriteFrames(TOutputDirectory& dir, int frames, const std::string& mark) {
  for (int i = 0; i < frames; ++i) {
    // Frames go into dir.Path(), not the final name, so they become visible there only when the
    // directory is committed. Each frame is also committed by itself within it.
    TOutputFile file((fs::path(dir.Path()) / PngFrameName(i)).string());
    file.Write(mark.data(), mark.size());
    file.Commit();
  }
}

// IsPngFrameName decides which entries count as a previous export's. A refusal leaves here as an
// exception, and dir's destructor then clears what was written.
void ExportFrames(const std::string& final, int frames, const std::string& mark) {
  TOutputDirectory dir(final, IsPngFrameName);
  WriteFrames(dir, frames, mark);
  dir.Commit();
}

}  // namespace

TEST(OutputDirectory, ReplacesOnlyAPreviousExport) {
  const std::string refused = "the directory holds other files than an export's";
  struct Case {
    std::string what;
    std::function<void()> make;  // what is at "out" before
    std::string error;           // "" when out is replaced
  } cases[] = {
      {"nothing", [] {}, ""},
      {"an empty directory", [] { fs::create_directory("out"); }, ""},
      {"a previous export",
       [] {
         fs::create_directory("out");
         // Seven old frames against three new ones: if the new files were merely written over the
         // old, frames 3 to 6 would remain and the comparison would fail.
         for (int i = 0; i < 7; ++i) std::ofstream("out/" + PngFrameName(i)) << "old";
       },
       ""},
      {"frames and notes",
       [] {
         fs::create_directory("out");
         std::ofstream("out/" + PngFrameName(0)) << "old";
         std::ofstream("out/notes.txt") << "mine";
       },
       refused},
      {"a hidden file", [] { fs::create_directory("out"); std::ofstream("out/.keep"); }, refused},
      {"a directory named like a frame",
       [] { fs::create_directories("out/" + PngFrameName(0)); }, refused},
      {"a link named like a frame",
       [] {
         fs::create_directory("out");
         fs::create_symlink("../elsewhere", "out/" + PngFrameName(0));
       },
       refused},
      {"a link to a directory",
       [] {
         fs::create_directory("elsewhere");
         fs::create_directory_symlink("elsewhere", "out");
       },
       "a symbolic link"},
      {"a file", [] { std::ofstream("out") << "mine"; }, "Not a directory"},
  };
  for (const Case& c : cases) {
    TScopedWorkDir work("output_directory_replace");
    c.make();
    const auto before = Contents(".");
    try {
      ExportFrames("out", 3, "new");
      // Reached only when the export went through, so a case that expects a refusal fails here.
      EXPECT_EQ(c.error, "") << c.what;
      std::map<std::string, std::string> expected = {{"out", "dir"}};
      for (int i = 0; i < 3; ++i) expected["out/" + PngFrameName(i)] = "new";
      if (fs::exists("elsewhere")) expected["elsewhere"] = "dir";
      EXPECT_EQ(Contents("."), expected) << c.what;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(c.error, "") << c.what << ": " << e.what();
      // Only the beginning is compared, so the message may go on after the expected reason.
      EXPECT_EQ(std::string(e.what()).rfind("cannot write out: " + c.error, 0), 0u) << e.what();
      EXPECT_EQ(Contents("."), before) << c.what;
    }
  }
}

TEST(OutputDirectory, RefusesNamesThatAreNotADirectorysOwn) {
  TScopedWorkDir work("output_directory_names");
  for (const std::string name : {".", "./", "..", "/"})
    EXPECT_THROW(TOutputDirectory(name, IsPngFrameName), std::runtime_error) << name;
  // The constructor itself refuses, before it has created anything in the working directory.
  EXPECT_TRUE(fs::is_empty("."));
}

TEST(OutputDirectory, KeepsThePreviousDirectorysPermissions) {
  TScopedWorkDir work("output_directory_mode");
  fs::create_directory("out");
  fs::permissions("out", fs::perms(0750));
  ExportFrames("out", 1, "new");
  EXPECT_EQ(fs::status("out").permissions(), fs::perms(0750));
  // The mask is fixed so that a directory without a predecessor has a known mode: 0777 & ~022 =
  // 0755.
  const mode_t saved = umask(022);
  ExportFrames("fresh", 1, "new");
  umask(saved);
  EXPECT_EQ(fs::status("fresh").permissions(), fs::perms(0755));
}

TEST(OutputDirectory, TwoRunsIntoOneDirectoryCannotMix) {
  // Whichever order they finish in, the last one's frames alone remain.
  for (const bool longerFinishesLast : {true, false}) {
    TScopedWorkDir work("output_directory_two_runs");
    // Both are open before either commits, so each must collect its frames in a place of its own.
    TOutputDirectory longer("out", IsPngFrameName), shorter("out", IsPngFrameName);
    WriteFrames(longer, 5, "longer");
    WriteFrames(shorter, 2, "shorter");
    (longerFinishesLast ? shorter : longer).Commit();
    (longerFinishesLast ? longer : shorter).Commit();
    std::map<std::string, std::string> expected = {{"out", "dir"}};
    // The counts differ so that a mixture shows: when the shorter run finishes last, frames 2 to 4
    // of the longer one must be gone.
    const int frames = longerFinishesLast ? 5 : 2;
    for (int i = 0; i < frames; ++i)
      expected["out/" + PngFrameName(i)] = longerFinishesLast ? "longer" : "shorter";
    EXPECT_EQ(Contents("."), expected);
  }
}

TEST(OutputDirectory, AnAbandonedDirectoryLeavesNothing) {
  TScopedWorkDir work("output_directory_abandoned");
  {
    TOutputDirectory dir("out", IsPngFrameName);
    WriteFrames(dir, 4, "new");
  }
  EXPECT_TRUE(fs::is_empty("."));
}

// A signal's cleanup runs while other threads may still be writing frames
// into the directory (here as fast as they can): it is removed all the same.
TEST(OutputDirectory, RemovedWhileAnotherThreadStillWritesIntoIt) {
  TScopedWorkDir work("output_directory_busy");
  // Whether a new file slips in during the removal depends on timing, so the race is run
  // repeatedly.
  for (int run = 0; run < 20; ++run) {
    ASSERT_TRUE(fs::create_directory("busy"));
    std::atomic<bool> started{false}, stop{false};
    std::thread writer([&] {
      for (int i = 0; !stop; ++i) {
        // Opening fails once the directory is gone; the loop then keeps trying until stop is set.
        // Rising numbers give a new entry each time rather than rewriting one.
        std::ofstream frame("busy/" + PngFrameName(i));
        if (frame) started = true;
      }
    });
    while (!started) std::this_thread::yield();
    RemoveTemporaryDirectory("busy");
    // stop is set only after the removal returns, so the writer is active throughout it. The check
    // waits for the join, after which no late file can appear.
    stop = true;
    writer.join();
    EXPECT_TRUE(fs::is_empty(".")) << "run " << run;
    // Clears what a failed run left, so that the next create_directory("busy") does not fail as
    // well.
    for (const auto& left : fs::directory_iterator(".")) fs::remove_all(left.path());
  }
}
