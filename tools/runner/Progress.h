#pragma once
// What an export tells on standard error: on a terminal a progress bar redrawn
// in place (frames written, the effect playing, time left), then a one-line
// summary; elsewhere only the summary.
#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

class TExportProgress {
 public:
  using TNow = std::function<std::chrono::steady_clock::time_point()>;

  // expectedFrames: how many frames the export will have, 0 when not known
  // (no bar length and no time left then).
  TExportProgress(std::ostream& out, bool terminal, std::int64_t expectedFrames,
                  TNow now = std::chrono::steady_clock::now);

  // One more frame was written, of the named effect.
  void Frame(const std::string& effect);
  // Clears the bar and prints "quendle: wrote N frames (T s) to OUTPUT".
  void Done(const std::string& output);
  // Clears the bar (before an error message).
  void Abandon();

  std::int64_t Frames() const { return FFrames; }

 private:
  void Draw();
  std::string TimeLeft() const;
  void Clear();

  std::ostream& FOut;
  bool FTerminal;
  std::int64_t FExpected;
  TNow FNow;
  std::chrono::steady_clock::time_point FStart, FLastDraw;
  bool FDrawn = false;
  std::int64_t FFrames = 0;
  std::string FEffect;
};

// Whether the descriptor is a terminal (the default for the progress bar).
bool IsTerminal(int fd);
