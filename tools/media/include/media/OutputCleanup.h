#pragma once
// Temporary outputs that an interrupted run must not leave behind. Each
// temporary file or directory is marked while it exists; the tools install
// handlers for SIGINT, SIGTERM and SIGHUP that remove whatever is marked and
// then end the process by the same signal, so that a shell sees 130, 143 or
// 129 and a calling script stops as it would for any interrupted command.
// Without the handlers (a library user, the tests) the marks cost nothing.
#include <signal.h>

#include <string>

enum class TTemporaryKind {
  File,
  Directory,  // removed with the files in it (a directory of ours holds nothing else)
};

// Marks path for removal on a signal for the lifetime of the mark. Create the
// temporary and its mark while a TSignalsHeld is alive, so that no signal falls
// between the two. Throws std::runtime_error when every slot is taken or the
// absolute name is too long.
class TTemporaryMark {
 public:
  TTemporaryMark() = default;
  TTemporaryMark(const std::string& path, TTemporaryKind kind);
  ~TTemporaryMark() { Release(); }
  TTemporaryMark(TTemporaryMark&& other) noexcept : FSlot(other.FSlot) { other.FSlot = -1; }
  TTemporaryMark& operator=(TTemporaryMark&& other) noexcept;
  TTemporaryMark(const TTemporaryMark&) = delete;
  TTemporaryMark& operator=(const TTemporaryMark&) = delete;

  // The path is no longer ours to remove (renamed into place, or removed).
  void Release();

 private:
  int FSlot = -1;
};

// Holds SIGINT, SIGTERM and SIGHUP back for its lifetime (they arrive when it
// ends), for steps that must not be cut in two.
class TSignalsHeld {
 public:
  TSignalsHeld();
  ~TSignalsHeld();
  TSignalsHeld(const TSignalsHeld&) = delete;
  TSignalsHeld& operator=(const TSignalsHeld&) = delete;

 private:
  sigset_t FPrevious;
};

// For the programs' main(): removes the marked temporaries on SIGINT, SIGTERM
// and SIGHUP (a signal ignored when the program started stays ignored), and
// ignores SIGXFSZ and SIGPIPE, so that a file size limit ("File too large") or
// a pipe whose reader left ("Broken pipe") is a write error that is reported
// and cleaned up rather than a crash.
void InstallOutputCleanupOnSignals();

// Removes dir and the files directly in it; async-signal-safe.
void RemoveTemporaryDirectory(const char* dir);
