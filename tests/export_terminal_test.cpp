// The export's progress output as the real program prints it: a bar on a
// terminal (a pseudo-terminal here), only the summary line through a pipe.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DemoFixture.h"
#include "ProgressDrawings.h"

namespace {

struct TProgramRun {
  int status = -1;
  std::string err;
  std::size_t resizedAt = std::string::npos;  // how much had been read when the terminal was resized
};

void CopyShowPictures() {
  for (const char* name : {"goodnews.bmp", "earth.bmp"})
    std::filesystem::copy_file(std::string(QUENDLE_BIN_DIR) + "/" + name, name);
}

// Runs quendle with its standard error on a pseudo-terminal or a pipe.
// columns: the terminal's width, 0 for one that does not tell. stdoutToo:
// standard output goes there as well. resizeTo: the terminal takes this width
// once the first bar is seen (the program is told by SIGWINCH, as a window
// resized by hand tells it).
TProgramRun RunQuendle(const std::vector<std::string>& args, bool onTerminal,
                       unsigned short columns = 0, bool stdoutToo = false,
                       unsigned short resizeTo = 0) {
  int readEnd = -1, writeEnd = -1;
  if (onTerminal) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = columns;
    if (openpty(&readEnd, &writeEnd, nullptr, nullptr, &size) != 0) ADD_FAILURE() << "openpty";
  } else {
    int fds[2];
    if (pipe(fds) != 0) ADD_FAILURE() << "pipe";
    readEnd = fds[0];
    writeEnd = fds[1];
  }
  const std::string program = std::string(QUENDLE_BIN_DIR) + "/quendle";
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (onTerminal) {
      // The terminal becomes the program's own, to which a resize is signalled.
      setsid();
      ioctl(writeEnd, TIOCSCTTY, 0);
    }
    dup2(writeEnd, STDERR_FILENO);
    if (stdoutToo) dup2(writeEnd, STDOUT_FILENO);
    close(readEnd);
    close(writeEnd);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(writeEnd);
  TProgramRun run;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(readEnd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // end of the pipe; EIO once the terminal's last writer is gone
    run.err.append(buffer, std::size_t(n));
    if (resizeTo != 0 && run.err.find("\r\x1b[K[") != std::string::npos) {
      winsize size{};
      size.ws_row = 24;
      size.ws_col = resizeTo;
      ioctl(readEnd, TIOCSWINSZ, &size);
      run.resizedAt = run.err.size();
      resizeTo = 0;
    }
  }
  close(readEnd);
  int status = 0;
  waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace

TEST(ExportTerminal, BarOnATerminalSummaryAloneThroughAPipe) {
  TScopedWorkDir work("export_terminal");
  std::ofstream("show.txt") << "box 30 20\npicture 16 10\nset Step 4\nstart SpinHor\ntick 5\n";
  // Every second tick's frame: three frames for five ticks.
  const std::string summary = "quendle: wrote 3 frames (5 ticks, 0.05 s) to out.gif";

  const TProgramRun piped = RunQuendle({"export", "show.txt", "-o", "out.gif"}, false);
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.err, summary + "\n");

  const TProgramRun terminal = RunQuendle({"export", "show.txt", "-o", "out.gif"}, true);
  EXPECT_EQ(terminal.status, 0);
  // The terminal turns each newline into carriage return plus newline.
  EXPECT_EQ(terminal.err.rfind("\r\x1b[K[", 0), 0u) << terminal.err;
  EXPECT_NE(terminal.err.find("1/5 ticks  SpinHor  -:-- left"), std::string::npos) << terminal.err;
  EXPECT_NE(terminal.err.find("\r\x1b[K" + summary + "\r\n"), std::string::npos) << terminal.err;
}

TEST(ExportTerminal, BarFitsANarrowTerminal) {
  TScopedWorkDir work("export_terminal_narrow");
  std::ofstream("show.txt") << "box 30 20\npicture 16 10\nset Step 40\nstart SpinHor\ntick 41\n";
  for (unsigned short columns : {40, 24, 12}) {
    const TProgramRun run = RunQuendle({"export", "show.txt", "-o", "out.webp"}, true, columns);
    EXPECT_EQ(run.status, 0);
    // Each drawing of the bar starts by clearing the line; none reaches the last column.
    const std::string bar = run.err.substr(0, run.err.find("\r\x1b[Kquendle: wrote"));
    ASSERT_EQ(bar.rfind("\r\x1b[K", 0), 0u) << bar;
    for (std::size_t at = 0; at != std::string::npos;) {
      const std::size_t next = bar.find("\r\x1b[K", at + 1);
      const std::string line = bar.substr(at + 4, next == std::string::npos ? next : next - at - 4);
      EXPECT_LT(line.size(), columns) << line;
      EXPECT_NE(line.find("/41 ticks"), std::string::npos) << line;
      at = next;
    }
    EXPECT_NE(run.err.find(columns >= 40 ? "] 1/41 ticks" : "1/41 ticks"), std::string::npos);
  }
}

// A picture is not sent to a terminal: "-o -" asks for a pipe or a file.
TEST(ExportTerminal, StandardOutputOnATerminalIsRefused) {
  TScopedWorkDir work("export_terminal_stdout");
  std::ofstream("show.txt") << "box 30 20\npicture 16 10\nset Step 4\nstart SpinHor\ntick 5\n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"sheet", "-o", "-"},
        std::vector<std::string>{"export", "show.txt", "-o", "-", "--format", "gif"}}) {
    const TProgramRun run = RunQuendle(args, true, 80, true);
    EXPECT_EQ(run.status, 2) << args[0];
    EXPECT_NE(run.err.find("standard output is a terminal: redirect it, or name a file"),
              std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("PNG"), std::string::npos);
    EXPECT_EQ(run.err.find("GIF8"), std::string::npos);
  }
}

// Every subcommand that draws a bar fits it to the terminal: no drawing
// reaches the last column (where a terminal would wrap it onto a new line),
// and nothing but the summary ends a line.
TEST(ProgressTerminal, EveryBarFitsTheTerminalItIsDrawnOn) {
  TScopedWorkDir work("progress_terminal_width");
  std::ofstream("show.txt") << "box 30 20\npicture 16 10\nset Step 40\nstart SpinHor\ntick 41\n";
  CopyShowPictures();
  const std::vector<std::vector<std::string>> commands = {
      {"export", "show.txt", "-o", "out.webp"},
      {"export", "--sample", "-o", "sample.gif"},
      {"slideshow", "goodnews.bmp", "earth.bmp", "-o", "show.gif", "--size", "64x48", "--hold", "0.5"}};
  for (const std::vector<std::string>& args : commands)
    for (unsigned short columns : {40, 70}) {
      SCOPED_TRACE(args[0] + " " + args[1] + " at " + std::to_string(columns));
      const TProgramRun run = RunQuendle(args, true, columns);
      EXPECT_EQ(run.status, 0) << run.err;
      const std::vector<std::string> lines = Drawings(run.err);
      ASSERT_FALSE(lines.empty()) << run.err;
      for (const std::string& line : lines) {
        EXPECT_LT(line.size(), columns) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
      }
      // The wide terminal is used: the bar is there, the line fills it.
      if (columns == 70) {
        EXPECT_EQ(lines.back().rfind('[', 0), 0u) << lines.back();
      }
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

TEST(ProgressTerminal, AResizedTerminalGetsABarOfItsNewWidth) {
  TScopedWorkDir work("progress_terminal_resize");
  CopyShowPictures();
  const TProgramRun run = RunQuendle({"slideshow", "goodnews.bmp", "earth.bmp", "goodnews.bmp", "-o",
                                      "show.mp4", "--size", "640x480", "--hold", "5"},
                                     true, 70, false, 40);
  EXPECT_EQ(run.status, 0) << run.err;
  ASSERT_NE(run.resizedAt, std::string::npos);
  const std::vector<std::string> before = Drawings(run.err.substr(0, run.resizedAt));
  const std::vector<std::string> after = Drawings(run.err.substr(run.resizedAt));
  ASSERT_FALSE(before.empty());
  ASSERT_FALSE(after.empty()) << "the show ended before the resize was seen";
  EXPECT_GE(before.front().size(), 60u) << before.front();
  EXPECT_LT(after.back().size(), 40u) << after.back();
}
