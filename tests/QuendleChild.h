#pragma once
// The quendle program as a child process that a test can signal while it
// runs: its standard error captured through a pipe, its exit status or the
// signal that ended it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <vector>

struct TChildEnd {
  int status = -1;  // the exit status, or -1 when a signal ended it
  int signal = 0;   // the signal that ended it, if one did
  std::string err;
};

class TQuendleChild {
 public:
  // Starts quendle with args; beforeExec runs in the child just before exec.
  explicit TQuendleChild(const std::vector<std::string>& args,
                         const std::function<void()>& beforeExec = {}) {
    int fds[2];
    if (pipe(fds) != 0) ADD_FAILURE() << "pipe";
    FReadEnd = fds[0];
    const int writeEnd = fds[1];
    const std::string program = std::string(QUENDLE_BIN_DIR) + "/quendle";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    FPid = fork();
    if (FPid == 0) {
      dup2(writeEnd, STDERR_FILENO);
      close(FReadEnd);
      close(writeEnd);
      if (beforeExec) beforeExec();
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(writeEnd);
  }
  ~TQuendleChild() {
    if (FPid > 0) {
      kill(FPid, SIGKILL);
      waitpid(FPid, nullptr, 0);
    }
    if (FReadEnd >= 0) close(FReadEnd);
  }
  TQuendleChild(const TQuendleChild&) = delete;
  TQuendleChild& operator=(const TQuendleChild&) = delete;

  pid_t Pid() const { return FPid; }

  // Reads standard error to its end and waits for the program.
  TChildEnd Wait() {
    TChildEnd run;
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(FReadEnd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      run.err.append(buffer, std::size_t(n));
    }
    int status = 0;
    waitpid(FPid, &status, 0);
    FPid = -1;
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    return run;
  }

 private:
  pid_t FPid = -1;
  int FReadEnd = -1;
};

inline TChildEnd RunQuendleChild(const std::vector<std::string>& args,
                                 const std::function<void()>& beforeExec = {}) {
  return TQuendleChild(args, beforeExec).Wait();
}

// Polls condition every few milliseconds for up to ten seconds.
inline bool Eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}
