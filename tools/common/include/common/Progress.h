#pragma once
// What an export or a slideshow tells on standard error: on a terminal a
// progress bar redrawn in place (ticks played, the effect playing, time left),
// at most ten times a second and never wider than the terminal, fitted again
// when the terminal is resized; then a one-line summary. Elsewhere only the
// summary; with quiet, nothing (errors are told by the caller all the same).
#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

// Where the progress goes and how it looks there.
struct TProgressOutput {
  bool Terminal = false;  // a bar, else only the summary
  bool Quiet = false;     // neither bar nor summary
  // The terminal's width, asked at the start and again after each resize.
  std::function<int()> Columns = [] { return 80; };
};

// Standard error's: a bar when it is a terminal, as wide as that terminal
// (a handler of SIGWINCH tells the bar of each resize).
TProgressOutput ProgressOnStandardError(bool quiet);

class TExportProgress {
 public:
  using TClock = std::chrono::steady_clock;
  using TNow = std::function<TClock::time_point()>;

  // expectedTicks: how many ticks will be played, 0 when not known (no bar
  // length and no time left then).
  TExportProgress(std::ostream& out, TProgressOutput output, std::int64_t expectedTicks,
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
  bool Resized();
  void Draw();
  std::string Line() const;
  std::string TimeLeft() const;
  void Clear();

  std::ostream& FOut;
  TProgressOutput FOutput;
  std::int64_t FExpected;
  int FColumns = 80;
  unsigned FResizesSeen = 0;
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
// How many times the terminal has been resized since the program started
// telling (ProgressOnStandardError); the bar compares it with what it saw.
unsigned TerminalResizes();
