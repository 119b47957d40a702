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
TProgramRun RunQuendle(const std::vector<std::string>& args, bool onTerminal) {
  int readEnd = -1, writeEnd = -1;
  if (onTerminal) {
    if (openpty(&readEnd, &writeEnd, nullptr, nullptr, nullptr) != 0) ADD_FAILURE() << "openpty";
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
  const std::string summary = "quendle: wrote 5 frames (0.05 s) to out.gif";

  const TProgramRun piped = RunQuendle({"export", "show.txt", "-o", "out.gif"}, false);
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.err, summary + "\n");

  const TProgramRun terminal = RunQuendle({"export", "show.txt", "-o", "out.gif"}, true);
  EXPECT_EQ(terminal.status, 0);
  // The terminal turns each newline into carriage return plus newline.
  EXPECT_EQ(terminal.err.rfind("\r\x1b[K[", 0), 0u) << terminal.err;
  EXPECT_NE(terminal.err.find("5/5 frames  SpinHor  0:00 left"), std::string::npos) << terminal.err;
  EXPECT_NE(terminal.err.find("\r\x1b[K" + summary + "\r\n"), std::string::npos) << terminal.err;
}
