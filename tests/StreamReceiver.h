#pragma once
// Reading what a program writes into a FIFO or a socket that a test made.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

// Everything that arrives at a FIFO or a socket the test makes, read on a
// thread of its own while the output is written. Nothing waits for a writer
// that never comes: the reader polls, and Take stops it.
class TReceiver {
 public:
  // A FIFO at path, opened at once (without waiting for a writer).
  static std::unique_ptr<TReceiver> Fifo(const std::string& path) {
    EXPECT_EQ(mkfifo(path.c_str(), 0644), 0);
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    return std::unique_ptr<TReceiver>(new TReceiver(fd, false));
  }

  // A listening stream socket at path.
  static std::unique_ptr<TReceiver> Socket(const std::string& path) {
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(listener, 4), 0);
    return std::unique_ptr<TReceiver>(new TReceiver(listener, true));
  }

  ~TReceiver() { Take(); }

  // What the reader got, once the writer is done (or never came).
  std::string Take() {
    FStop = true;
    if (FThread.joinable()) FThread.join();
    return FBytes;
  }

 private:
  TReceiver(int fd, bool listening)
      : FThread([this, fd, listening] { listening ? Accept(fd) : Read(fd); }) {}

  // The events on fd, or 0 once Take stopped the wait.
  short Wait(int fd) const {
    for (pollfd p{fd, POLLIN, 0}; !FStop;)
      if (poll(&p, 1, 20) > 0) return p.revents;
    return 0;
  }

  void Accept(int listener) {
    int connection = -1;
    while (connection < 0 && Wait(listener) != 0)
      connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    close(listener);
    if (connection < 0) return;
    char buffer[65536];
    for (ssize_t n; (n = read(connection, buffer, sizeof buffer)) > 0;)
      FBytes.append(buffer, std::size_t(n));
    close(connection);
  }

  // Until the writer has come and gone (POLLHUP), or Take stopped it.
  void Read(int fd) {
    for (bool done = false; !done && fd >= 0;) {
      const short events = Wait(fd);
      done = events == 0 || (events & POLLHUP) != 0;
      char buffer[65536];
      for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        FBytes.append(buffer, std::size_t(n));
    }
    if (fd >= 0) close(fd);
  }

  std::atomic<bool> FStop{false};
  std::string FBytes;
  std::thread FThread;  // last: it starts once the rest is made
};
