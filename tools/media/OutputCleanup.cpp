#include "media/OutputCleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace {

// Slot states. A slot is claimed (Filling), written, then published (Active);
// the handler only reads published slots.
constexpr int kFree = 0, kFilling = 1, kActive = 2;

struct TSlot {
  std::atomic<int> State{kFree};
  TTemporaryKind Kind = TTemporaryKind::File;
  char Path[PATH_MAX] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slots");

// A handful is plenty: a directory export holds its directory and one frame.
TSlot gSlots[16];

constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t CleanedSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kCleanedSignals) sigaddset(&set, s);
  return set;
}

void RemoveMarked() {
  for (int i = int(std::size(gSlots)) - 1; i >= 0; --i) {
    TSlot& slot = gSlots[i];
    if (slot.State.load() != kActive) continue;
    if (slot.Kind == TTemporaryKind::File)
      unlink(slot.Path);
    else
      RemoveTemporaryDirectory(slot.Path);
  }
}

void OnSignal(int sig) {
  RemoveMarked();
  // Die by the same signal: restore its default action and let it through.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  _exit(128 + sig);  // not reached
}

// Unlinks every entry of the open directory; false when there was none.
bool UnlinkEntries(int fd) {
  alignas(8) char buffer[4096];
  bool any = false;
  lseek(fd, 0, SEEK_SET);
  for (int reads = 0; reads < 4096; ++reads) {
    const ssize_t n = getdents64(fd, buffer, sizeof buffer);
    if (n <= 0) return any;
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      if (unlinkat(fd, name, 0) == 0) any = true;
    }
  }
  return any;
}

}  // namespace

void RemoveTemporaryDirectory(const char* dir) {
  // Other threads may still be writing frames into it (a signal does not stop
  // them). They write through its name, so it is moved aside first: from then
  // on nothing new can appear in it, and emptying it ends.
  static constexpr char kGone[] = ".gone";
  char moved[PATH_MAX];
  const char* target = dir;
  const std::size_t length = std::strlen(dir);
  if (length + sizeof kGone <= sizeof moved) {
    std::memcpy(moved, dir, length);
    std::memcpy(moved + length, kGone, sizeof kGone);
    if (rename(dir, moved) == 0) target = moved;
  }
  for (int round = 0; round < 8; ++round) {
    const int fd = open(target, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    // Unlinking while reading may skip an entry: read again until none is left.
    for (int pass = 0; pass < 8 && UnlinkEntries(fd); ++pass) {
    }
    close(fd);
    if (rmdir(target) == 0 || errno != ENOTEMPTY) return;
  }
}

TTemporaryMark::TTemporaryMark(const std::string& path, TTemporaryKind kind) {
  // Absolute, since the current directory may change before a signal comes.
  std::error_code ec;
  const std::string absolute = std::filesystem::absolute(path, ec).string();
  if (ec || absolute.size() >= PATH_MAX)
    throw std::runtime_error("cannot write " + path + ": File name too long");
  for (int i = 0; i < int(std::size(gSlots)); ++i) {
    int expected = kFree;
    if (!gSlots[i].State.compare_exchange_strong(expected, kFilling)) continue;
    gSlots[i].Kind = kind;
    std::memcpy(gSlots[i].Path, absolute.c_str(), absolute.size() + 1);
    gSlots[i].State.store(kActive);
    FSlot = i;
    return;
  }
  throw std::runtime_error("cannot write " + path + ": too many outputs open at once");
}

TTemporaryMark& TTemporaryMark::operator=(TTemporaryMark&& other) noexcept {
  if (this != &other) {
    Release();
    FSlot = other.FSlot;
    other.FSlot = -1;
  }
  return *this;
}

void TTemporaryMark::Release() {
  if (FSlot < 0) return;
  gSlots[FSlot].State.store(kFree);
  FSlot = -1;
}

TSignalsHeld::TSignalsHeld() {
  const sigset_t set = CleanedSignalSet();
  sigprocmask(SIG_BLOCK, &set, &FPrevious);
}

TSignalsHeld::~TSignalsHeld() { sigprocmask(SIG_SETMASK, &FPrevious, nullptr); }

void InstallOutputCleanupOnSignals() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  action.sa_mask = CleanedSignalSet();  // one cleanup, whichever comes first
  for (int s : kCleanedSignals) {
    struct sigaction previous {};
    sigaction(s, nullptr, &previous);
    if (previous.sa_handler != SIG_IGN) sigaction(s, &action, nullptr);
  }
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
}
