#pragma once
// Programs started as a desktop or a shell starts them: in a chosen directory,
// with a changed environment, standard output and error captured in files.
// A program may be left running (a window, a display server) while the test
// works with it; whatever still runs at the end is stopped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct TChildOptions {
  std::filesystem::path Dir;  // the working directory; empty: the test's own
  // Variables to set, or to unset (no value).
  std::vector<std::pair<std::string, std::optional<std::string>>> Env;
};

class TChildProcess {
 public:
  TChildProcess(const std::string& program, const std::vector<std::string>& args,
                const TChildOptions& options = {}) {
    static int count = 0;
    const std::string stem = "child-" + std::to_string(::getpid()) + "-" + std::to_string(++count);
    FOut = std::filesystem::path(::testing::TempDir()) / (stem + ".out");
    FErr = std::filesystem::path(::testing::TempDir()) / (stem + ".err");
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Everything is prepared before the fork: the child only redirects and runs.
    const std::vector<std::string> env = Environment(options.Env);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    FPid = ::fork();
    if (FPid == 0) {
      if (!options.Dir.empty() && ::chdir(options.Dir.c_str()) != 0) ::_exit(126);
      Redirect("/dev/null", STDIN_FILENO, O_RDONLY);
      Redirect(FOut.c_str(), STDOUT_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
      Redirect(FErr.c_str(), STDERR_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
      ::execvpe(program.c_str(), argv.data(), envp.data());
      ::_exit(127);
    }
    if (FPid < 0) ADD_FAILURE() << "cannot start " << program;
  }
  ~TChildProcess() {
    Stop();
    std::error_code ec;
    std::filesystem::remove(FOut, ec);
    std::filesystem::remove(FErr, ec);
  }
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  // The exit status once the program has ended within timeout (-1 when a
  // signal ended it); nothing while it still runs.
  std::optional<int> Wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!FStatus && FPid > 0) {
      int status = 0;
      rusage usage{};
      const pid_t done = ::wait4(FPid, &status, WNOHANG, &usage);
      if (done == FPid) {
        FStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        FMaxRssKiB = usage.ru_maxrss;
        break;
      }
      if (done < 0 || std::chrono::steady_clock::now() >= deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return FStatus;
  }
  bool Running() { return FPid > 0 && !Wait(std::chrono::milliseconds(0)); }

  // Ends the program if it still runs: a polite signal first, then a firm one.
  void Stop() {
    if (!Running()) return;
    ::kill(FPid, SIGTERM);
    if (Wait(std::chrono::seconds(5))) return;
    ::kill(FPid, SIGKILL);
    Wait(std::chrono::seconds(5));
  }

  std::string Out() const { return Contents(FOut); }
  // The program's own peak resident memory, once it has ended.
  long MaxRssKiB() const { return FMaxRssKiB; }
  pid_t Pid() const { return FPid; }
  std::string Err() const { return Contents(FErr); }

 private:
  // This process's environment with the changes made.
  static std::vector<std::string> Environment(
      const std::vector<std::pair<std::string, std::optional<std::string>>>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      bool changed = false;
      for (const auto& change : changes) changed |= entry.rfind(change.first + "=", 0) == 0;
      if (!changed) env.push_back(entry);
    }
    for (const auto& [name, value] : changes)
      if (value) env.push_back(name + "=" + *value);
    return env;
  }
  static void Redirect(const char* path, int fd, int flags) {
    const int file = ::open(path, flags, 0600);
    if (file >= 0) {
      ::dup2(file, fd);
      ::close(file);
    }
  }
  static std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  pid_t FPid = -1;
  std::optional<int> FStatus;
  long FMaxRssKiB = 0;
  std::filesystem::path FOut, FErr;
};

// Runs the program to its end (at most timeout): its status, or -2 when it was
// still running and had to be stopped.
struct TChildResult {
  int Status = -2;
  std::string Out, Err;
};
inline TChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                             const TChildOptions& options = {},
                             std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
  TChildProcess child(program, args, options);
  TChildResult r;
  if (const auto status = child.Wait(timeout)) r.Status = *status;
  child.Stop();
  r.Out = child.Out();
  r.Err = child.Err();
  return r;
}

// Whether a program of that name is on the PATH.
inline bool OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && ::access((std::filesystem::path(dir) / name).c_str(), X_OK) == 0)
      return true;
  return false;
}
