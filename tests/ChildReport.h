#pragma once
// A piece of a test run in a child process, where it may cap its own
// resources (a small address space) without touching the test program.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

// Whether the program runs under AddressSanitizer, whose allocator cannot
// work in a small address space (nor keeps resident memory low).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Runs body in a child process and hands back the report it returns.
inline std::string ReportFromChild(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) {
    ADD_FAILURE() << "pipe";
    return "";
  }
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const std::string report = body();
    if (write(fds[1], report.data(), report.size()) < 0) _exit(3);
    _exit(0);
  }
  close(fds[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, std::size_t(n));
  close(fds[0]);
  waitpid(child, nullptr, 0);
  return report;
}

// Caps the process's address space at what it uses now plus room bytes.
inline void LimitAddressSpaceTo(rlim_t room) {
  std::ifstream status("/proc/self/status");
  rlim_t inUse = 0;
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) inUse = rlim_t(std::stoll(line.substr(7))) * 1024;
  const rlimit limit{inUse + room, inUse + room};
  setrlimit(RLIMIT_AS, &limit);
}
