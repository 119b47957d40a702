/*
 * Streams bytes into a uniquely named file beside the final path and renames it over that path on
 * Commit; until then the destructor deletes it. Failures to create, write, close or rename end in
 * Fail, whose exception names the final path, not the temporary one.
 */
#include "runner/OutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

TOutputFile::TOutputFile(std::string finalPath) : FFinal(std::move(finalPath)) {
  // O_EXCL on a name of our own; another run writing beside us picks the next one.
  for (int attempt = 0; FFd < 0; ++attempt) {
    FTemp = FFinal + ".part-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    FFd = open(FTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name already taken leads to another attempt; any other errno is reported at once.
    if (FFd < 0 && (errno != EEXIST || attempt >= 100)) Fail(std::strerror(errno));
  }
}

TOutputFile::~TOutputFile() {
  if (FCommitted) return;
  if (FFd >= 0) close(FFd);
  unlink(FTemp.c_str());
}

int TOutputFile::ReleaseFd() {
  const int fd = FFd;
  FFd = -1;
  return fd;
}

void TOutputFile::Write(const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(FFd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(std::strerror(errno));
    p += n;
    size -= std::size_t(n);
  }
}

void TOutputFile::Commit() {
  if (FFd >= 0) {
    // FFd is cleared before close, so that the destructor does not close the descriptor again if
    // Fail throws.
    const int fd = ReleaseFd();
    if (close(fd) != 0) Fail(std::strerror(errno));
  }
  if (std::rename(FTemp.c_str(), FFinal.c_str()) != 0) Fail(std::strerror(errno));
  FCommitted = true;
}

void TOutputFile::Fail(const std::string& why) const {
  throw std::runtime_error("cannot write " + FFinal + ": " + why);
}
