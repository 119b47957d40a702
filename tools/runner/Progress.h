#pragma once
// What an export tells on standard error: on a terminal a progress bar redrawn
// in place (ticks played, the effect playing, time left), at most ten times a
// second and never wider than the terminal; then a one-line summary. Elsewhere
// only the summary.
#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

class TExportProgress {
 public:
  using TClock = std::chrono::steady_clock;
  using TNow = std::function<TClock::time_point()>;

  // expectedTicks: how many ticks the export will play, 0 when not known (no
  // bar length and no time left then). columns: the terminal's width.
  TExportProgress(std::ostream& out, bool terminal, std::int64_t expectedTicks, int columns = 80,
                  TNow now = TClock::now);

  // One more tick was played (and its frame handed to the writer), of the named effect.
  void Tick(std::string_view effect);
  // Clears the bar and prints "quendle: wrote N frames (T s) to OUTPUT", with
  // the ticks played as well when the file holds fewer frames than that, and
  // the frame size ("(T s) of WxH to") when one is given.
  void Done(const std::string& output, std::int64_t framesWritten, const std::string& frameSize = "");
  // Clears the bar (before an error message).
  void Abandon();

  std::int64_t Ticks() const { return FTicks; }

 private:
  void Draw();
  std::string Line() const;
  std::string TimeLeft() const;
  void Clear();

  std::ostream& FOut;
  bool FTerminal;
  std::int64_t FExpected;
  int FColumns;
  TNow FNow;
  TClock::time_point FFirstTick, FLastDraw;
  bool FDrawn = false;
  std::int64_t FTicks = 0;
  std::string FEffect;
};

// Whether the descriptor is a terminal (the default for the progress bar).
bool IsTerminal(int fd);
// The width of the terminal on fd; 80 when it does not tell.
int TerminalColumns(int fd);
