#pragma once
// Runs the quendle program itself, as a shell would: arguments, standard input
// from a file (or nothing), standard output and standard error captured.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

struct TProgramResult {
  int Status = -1;  // the exit status; -1 when the program did not exit (a signal)
  std::string Out, Err;
  long MaxRssKiB = 0;  // the program's own peak resident memory
};

// The peak memory a program run on a small hostile file stays under: 64 MiB,
// or 256 MiB under AddressSanitizer, whose shadow and quarantine come on top
// (either far below the gibibyte such a file claims).
#if defined(__SANITIZE_ADDRESS__)
constexpr long kSmallPeakKiB = 256 * 1024;
#else
constexpr long kSmallPeakKiB = 64 * 1024;
#endif

inline std::string QuendleProgram() { return std::string(QUENDLE_BIN_DIR) + "/quendle"; }

// stdinFile empty: standard input is /dev/null.
inline TProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                                 const std::string& stdinFile = "") {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) ADD_FAILURE() << "pipe";
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int in = open(stdinFile.empty() ? "/dev/null" : stdinFile.c_str(), O_RDONLY);
    dup2(in, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    for (int fd : {in, out[0], out[1], err[0], err[1]}) close(fd);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  TProgramResult r;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&r.Out, &r.Err};
  for (int open = 2; open > 0;) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[65536];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, std::size_t(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.MaxRssKiB = usage.ru_maxrss;
  return r;
}

inline TProgramResult RunQuendle(const std::vector<std::string>& args,
                                 const std::string& stdinFile = "") {
  return RunProgram(QuendleProgram(), args, stdinFile);
}
