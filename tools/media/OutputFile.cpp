#include "media/OutputFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace {

// Keeps the temporary name within a file system's 255-byte limit.
constexpr std::size_t kLongestBase = 200;

std::uint64_t RandomBits() {
  std::uint64_t bits = 0;
  if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) == ssize_t(sizeof bits)) return bits;
  static std::atomic<std::uint64_t> counter{0};  // frames are written on several threads
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  return std::uint64_t(now) * 0x9E3779B97F4A7C15u ^ (std::uint64_t(getpid()) << 32) ^ ++counter;
}

// What a file that is written directly is, for messages.
const char* DirectKindOf(mode_t mode) {
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

// A socket at path is written by connecting to it (open(2) cannot).
int ConnectTo(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace

std::string TemporaryNameBeside(const std::string& path) {
  std::string name = path;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  const std::size_t slash = name.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  if (name.size() - base > kLongestBase) name.resize(base + kLongestBase);
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::uint64_t bits = RandomBits();
  name += ".part-";
  for (int i = 0; i < 12; ++i, bits /= 36) name += kLetters[bits % 36];
  return name;
}

int WriteAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    p += n;
    size -= std::size_t(n);
  }
  return 0;
}

void SyncDirectoryOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const char* dir = parent.empty() ? "." : parent.c_str();
  const int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

TOutputFile::TOutputFile(std::string finalPath, TOutputFileOptions options)
    : FFinal(std::move(finalPath)), FOptions(std::move(options)) {
  if (FOptions.StandardOutput) {
    if (FOptions.ShownAs.empty()) FOptions.ShownAs = "standard output";
    FFd = STDOUT_FILENO;
    FDirectKind = "standard output";
    return;
  }
  if (OpenDirectly()) return;
  // A name taken by anything at all (another run, a planted link) is skipped.
  // Readable too: the MP4 muxer reads its file back to put the index first.
  for (int attempt = 0; FFd < 0; ++attempt) {
    FTemp = TemporaryNameBeside(FFinal);
    TSignalsHeld held;
    FFd = open(FTemp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (FFd < 0 && (errno != EEXIST || attempt >= 100)) FailWithErrno(errno);
    if (FFd < 0) continue;
    try {
      FMark = TTemporaryMark(FTemp, TTemporaryKind::File);
    } catch (...) {
      close(FFd);
      unlink(FTemp.c_str());
      throw;
    }
  }
}

// Opens a final path that is no regular file (nor a link to one) as it is.
// False when the path takes the temporary name and the rename.
bool TOutputFile::OpenDirectly() {
  struct stat info {};
  if (stat(FFinal.c_str(), &info) != 0) {
    if (errno == ENOTDIR) FailWithErrno(errno);  // no rename could put it there
    return false;
  }
  if (S_ISREG(info.st_mode)) return false;
  if (S_ISDIR(info.st_mode)) FailWithErrno(EISDIR);
  const int fd = S_ISSOCK(info.st_mode) ? ConnectTo(FFinal)
                                        : open(FFinal.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) FailWithErrno(errno);
  // Replaced by a regular file meanwhile: opened without truncating, it is
  // left as it was, and the safe path takes over.
  if (fstat(fd, &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) {
    close(fd);
    return false;
  }
  FFd = fd;
  FDirectKind = DirectKindOf(info.st_mode);
  FSyncDirect = S_ISBLK(info.st_mode);
  return true;
}

TOutputFile::~TOutputFile() {
  if (FCommitted || FOptions.StandardOutput) return;
  if (FFd >= 0) close(FFd);
  if (!FDirectKind) unlink(FTemp.c_str());
}

void TOutputFile::Write(const void* data, std::size_t size) {
  if (const int error = WriteAll(FFd, data, size)) FailWithErrno(error);
}

void TOutputFile::Commit() {
  if (FOptions.StandardOutput) {
    FCommitted = true;
    return;
  }
  if (FDirectKind) {
    if (FSyncDirect && fsync(FFd) != 0) FailWithErrno(errno);
    const int fd = FFd;
    FFd = -1;
    FCommitted = true;
    if (close(fd) != 0) FailWithErrno(errno);
    return;
  }
  if (FOptions.Sync && fsync(FFd) != 0) FailWithErrno(errno);
  const int fd = FFd;
  FFd = -1;
  if (close(fd) != 0) FailWithErrno(errno);
  if (std::rename(FTemp.c_str(), FFinal.c_str()) != 0) FailWithErrno(errno);
  FCommitted = true;
  FMark.Release();
  if (FOptions.Sync) SyncDirectoryOf(FFinal);
}

void TOutputFile::Fail(const std::string& why) const {
  // Written directly, a part may have gone out already, and stays.
  const std::string direct = FDirectKind && !FOptions.StandardOutput
                                 ? std::string(" (") + FDirectKind +
                                       ", written directly: what went out stays there)"
                                 : "";
  throw std::runtime_error("cannot write " + (FOptions.ShownAs.empty() ? FFinal : FOptions.ShownAs) +
                           ": " + why + direct);
}

void TOutputFile::FailWithErrno(int error) const { Fail(std::strerror(error)); }
