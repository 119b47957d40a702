/*
 * Counts frames and, on a terminal, redraws one status line in place before the closing summary.
 * Frame decides whether a redraw is due; Draw stores the time and writes the line, and TimeLeft
 * works from that stored time, so it must run after it is set.
 */
#include "runner/Progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kBarWidth = 30;
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
constexpr const char* kClearLine = "\r\x1b[K";

}  // namespace

bool IsTerminal(int fd) { return isatty(fd) == 1; }

TExportProgress::TExportProgress(std::ostream& out, bool terminal, std::int64_t expectedFrames,
                                 TNow now)
    : FOut(out), FTerminal(terminal), FExpected(expectedFrames), FNow(std::move(now)) {
  FStart = FNow();
}

void TExportProgress::Frame(const std::string& effect) {
  ++FFrames;
  if (!FTerminal) return;
  // Redrawn at most ten times a second, and whenever the effect changes.
  const bool changed = effect != FEffect;
  if (changed) FEffect = effect;
  // The first frame, a new effect and the last expected frame skip the wait.
  if (FDrawn && !changed && FFrames != FExpected && FNow() - FLastDraw < kRedrawEvery) return;
  Draw();
}

void TExportProgress::Draw() {
  FLastDraw = FNow();
  FDrawn = true;
  FOut << kClearLine;
  if (FExpected > 0) {
    // The cap keeps the count of dots from going negative when more frames arrive than expected.
    // With 50 of 200 frames, 1500 / 200 fills 7 cells.
    const std::int64_t filled = std::min<std::int64_t>(kBarWidth, FFrames * kBarWidth / FExpected);
    FOut << '[' << std::string(std::size_t(filled), '#')
         << std::string(std::size_t(kBarWidth - filled), '.') << "] " << FFrames << '/'
         << FExpected << " frames  " << FEffect << "  " << TimeLeft();
  } else {
    FOut << FFrames << " frames  " << FEffect;
  }
  FOut.flush();
}

// The time spent so far, spread over the frames still to come.
std::string TExportProgress::TimeLeft() const {
  if (FFrames == 0 || FFrames >= FExpected) return "0:00 left";
  const double spent = std::chrono::duration<double>(FLastDraw - FStart).count();
  // Adding 0.5 rounds to the nearest second: 50 of 200 frames in 10 s leave 0.2 * 150, shown as
  // "0:30 left".
  const auto left = std::int64_t(spent / double(FFrames) * double(FExpected - FFrames) + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld left", static_cast<long long>(left / 60),
                static_cast<long long>(left % 60));
  return text;
}

void TExportProgress::Clear() {
  if (FTerminal && FDrawn) FOut << kClearLine;
  FDrawn = false;
}

void TExportProgress::Done(const std::string& output) {
  Clear();
  char seconds[32];
  // A frame counts as a hundredth of a second, so 250 frames print as 2.50, however long the
  // export took.
  std::snprintf(seconds, sizeof seconds, "%.2f", double(FFrames) / 100.0);
  FOut << "quendle: wrote " << FFrames << " frame" << (FFrames == 1 ? "" : "s") << " ("
       << seconds << " s) to " << output << '\n';
  FOut.flush();
}

void TExportProgress::Abandon() {
  Clear();
  FOut.flush();
}
