// Standard output is checked like a file: a trace, an animation or a sheet
// that cannot be written there (a full device, a pipe whose reader left, a
// closed descriptor) ends with status 1 and the reason, never with 0 and the
// output silently lost, and never by SIGPIPE.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>

#include "DemoFixture.h"
#include "QuendleChild.h"

namespace {

// A script whose trace is far larger than a small pipe's buffer.
constexpr const char* kScript =
    "box 320 240\npicture 320 240\nset Step 1\nstart WheelIn\ntick 300\n";

enum class TStdout {
  NoReader,        // a pipe whose read end was closed before the program started
  FullDevice,      // the system's full device: every write fails with ENOSPC
  Closed,          // no descriptor at all
  ReaderLeaves,    // a pipe whose reader takes one byte, then closes it
};

struct TStdoutCase {
  std::vector<std::string> Args;
  TStdout Stdout;
  std::string Err;  // all of standard error
};

// Runs quendle with standard output set up as the case says, SIGPIPE at its
// default action as a shell leaves it.
TChildEnd RunWithStdout(const TStdoutCase& c) {
  int pipeFds[2] = {-1, -1};
  if (c.Stdout == TStdout::NoReader || c.Stdout == TStdout::ReaderLeaves) {
    EXPECT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
    fcntl(pipeFds[1], F_SETPIPE_SZ, 4096);
  }
  if (c.Stdout == TStdout::NoReader) {
    close(pipeFds[0]);
    pipeFds[0] = -1;
  }
  TQuendleChild child(c.Args, [&] {
    std::signal(SIGPIPE, SIG_DFL);
    if (c.Stdout == TStdout::Closed) close(STDOUT_FILENO);
    if (c.Stdout == TStdout::FullDevice) dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO);
    if (pipeFds[1] >= 0) dup2(pipeFds[1], STDOUT_FILENO);
  });
  if (pipeFds[1] >= 0) close(pipeFds[1]);
  if (pipeFds[0] >= 0) {
    char first = 0;
    EXPECT_EQ(read(pipeFds[0], &first, 1), 1);
    close(pipeFds[0]);
  }
  return child.Wait();
}

std::string CannotWrite(const std::string& what, int error) {
  return "quendle: cannot write " + what + ": " + std::strerror(error) + "\n";
}

}  // namespace

TEST(StandardOutput, AFailedWriteIsStatusOneWithTheReason) {
  TScopedWorkDir work("standard_output_failures");
  std::ofstream("show.txt") << kScript;
  const std::vector<std::string> trace = {"run", "--trace", "show.txt"};
  // The sample show: an animation far larger than a small pipe's buffer.
  const std::vector<std::string> webp = {"export", "--sample", "-o", "-", "--format", "webp"};
  const std::vector<std::string> gif = {"export", "--sample", "-o", "-", "--format", "gif"};
  const std::vector<std::string> sheet = {"sheet", "-o", "-"};
  const std::vector<TStdoutCase> cases = {
      {trace, TStdout::NoReader, CannotWrite("the trace", EPIPE)},
      {trace, TStdout::FullDevice, CannotWrite("the trace", ENOSPC)},
      {trace, TStdout::Closed, CannotWrite("the trace", EBADF)},
      {trace, TStdout::ReaderLeaves, CannotWrite("the trace", EPIPE)},
      {webp, TStdout::ReaderLeaves, CannotWrite("standard output", EPIPE)},
      {webp, TStdout::Closed, CannotWrite("standard output", EBADF)},
      {gif, TStdout::ReaderLeaves, CannotWrite("standard output", EPIPE)},
      {gif, TStdout::FullDevice, CannotWrite("standard output", ENOSPC)},
      {sheet, TStdout::ReaderLeaves, CannotWrite("standard output", EPIPE)},
      {{"--version"}, TStdout::Closed, CannotWrite("standard output", EBADF)},
      {{"--help"}, TStdout::FullDevice, CannotWrite("standard output", ENOSPC)},
  };
  for (const TStdoutCase& c : cases) {
    const TChildEnd end = RunWithStdout(c);
    const std::string what =
        c.Args.front() + " " + c.Args.back() + " #" + std::to_string(int(c.Stdout));
    EXPECT_EQ(end.signal, 0) << what;
    EXPECT_EQ(end.status, 1) << what;
    EXPECT_EQ(end.err, c.Err) << what;
  }
}
