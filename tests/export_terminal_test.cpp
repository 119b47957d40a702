// The export's progress output as the real program prints it: a bar on a
// terminal (a pseudo-terminal here), only the summary line through a pipe.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "DemoFixture.h"

namespace {

struct TProgramRun {
  int status = -1;
  std::string err;
};

// Runs quendle with its standard error on a pseudo-terminal or a pipe.
// columns: the terminal's width, 0 for one that does not tell. stdoutToo:
// standard output goes there as well.
TProgramRun RunQuendle(const std::vector<std::string>& args, bool onTerminal,
                       unsigned short columns = 0, bool stdoutToo = false) {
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
