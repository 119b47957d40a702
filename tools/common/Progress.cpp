#include "common/Progress.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "common/Message.h"

namespace {

constexpr int kMaxBarWidth = 30;
constexpr int kMinBarWidth = 5;
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
// The rate is told from this much work after the first tick: the first tick
// carries the encoder's start-up, and a handful of ticks say little.
constexpr auto kMeasureAtLeast = std::chrono::milliseconds(300);
constexpr const char* kClearLine = "\r\x1b[K";

std::atomic<unsigned> gResizes{0};
static_assert(std::atomic<unsigned>::is_always_lock_free, "counted in a signal handler");

void CountResize(int) { gResizes.fetch_add(1, std::memory_order_relaxed); }

// Once per program: later calls find it in place.
void TellResizes() {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_handler = CountResize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a resize interrupts no read or write
    return sigaction(SIGWINCH, &action, nullptr) == 0;
  }();
  (void)installed;
}

}  // namespace

unsigned TerminalResizes() { return gResizes.load(std::memory_order_relaxed); }

TProgressOutput ProgressOnStandardError(bool quiet) {
  TProgressOutput output;
  output.Quiet = quiet;
  output.Terminal = !quiet && IsTerminal(STDERR_FILENO);
  if (output.Terminal) {
    TellResizes();
    output.Columns = [] { return TerminalColumns(STDERR_FILENO); };
  }
  return output;
}

bool IsTerminal(int fd) { return isatty(fd) == 1; }

int TerminalColumns(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

TExportProgress::TExportProgress(std::ostream& out, TProgressOutput output,
                                 std::int64_t expectedTicks, TNow now)
    : FOut(out), FOutput(std::move(output)), FExpected(expectedTicks), FNow(std::move(now)) {
  if (FOutput.Quiet) FOutput.Terminal = false;
  if (FOutput.Terminal) {
    FResizesSeen = TerminalResizes();
    FColumns = std::max(FOutput.Columns(), 1);
  }
}

// A resize since the last look: the width is asked again.
bool TExportProgress::Resized() {
  const unsigned resizes = TerminalResizes();
  if (resizes == FResizesSeen) return false;
  FResizesSeen = resizes;
  FColumns = std::max(FOutput.Columns(), 1);
  return true;
}

void TExportProgress::Tick(std::string_view effect) {
  ++FTicks;
  if (!FOutput.Terminal) return;
  FEffect = effect;
  const TClock::time_point now = FNow();
  if (FTicks == 1) FFirstTick = now;
  const bool resized = Resized();
  if (FDrawn && !resized && now - FLastDraw < kRedrawEvery) return;
  FLastDraw = now;
  Draw();
}

void TExportProgress::Draw() {
  FDrawn = true;
  FOut << kClearLine << Line();
  FOut.flush();
}

// "[#####.....] 120/594 ticks  WheelIn  0:02 left", fitted into the terminal's
// width less one column (a full line would wrap on some terminals): the bar
// shrinks first, then goes, then the text is cut.
std::string TExportProgress::Line() const {
  std::string text = std::to_string(FTicks);
  if (FExpected > 0) text += "/" + std::to_string(FExpected);
  text += " ticks  " + FEffect;
  if (FExpected > 0) text += "  " + TimeLeft();
  const int room = FColumns - 1;
  const int barWidth = std::min<int>(kMaxBarWidth, room - 3 - int(text.size()));
  if (FExpected > 0 && barWidth >= kMinBarWidth) {
    const std::int64_t filled = std::min<std::int64_t>(barWidth, FTicks * barWidth / FExpected);
    return '[' + std::string(std::size_t(filled), '#') +
           std::string(std::size_t(barWidth - filled), '.') + "] " + text;
  }
  return text.substr(0, std::size_t(std::max(room, 0)));
}

// The ticks still to come at the rate of the work done since the first tick;
// "-:--" until there is enough work to tell the rate from.
std::string TExportProgress::TimeLeft() const {
  if (FTicks >= FExpected) return "0:00 left";
  const auto spent = FLastDraw - FFirstTick;
  if (FTicks < 2 || spent < kMeasureAtLeast) return "-:-- left";
  const double perTick = std::chrono::duration<double>(spent).count() / double(FTicks - 1);
  const auto left = std::int64_t(perTick * double(FExpected - FTicks) + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld left", static_cast<long long>(left / 60),
                static_cast<long long>(left % 60));
  return text;
}

void TExportProgress::Clear() {
  if (FOutput.Terminal && FDrawn) FOut << kClearLine;
  FDrawn = false;
}

void TExportProgress::Done(const std::string& output, std::int64_t framesWritten,
                           const std::string& frameSize) {
  Clear();
  if (!FOutput.Quiet) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", double(FTicks) / 100.0);
    std::string text = "wrote " + std::to_string(framesWritten) + " frame" +
                       (framesWritten == 1 ? "" : "s") + " (";
    if (framesWritten != FTicks)
      text += std::to_string(FTicks) + " tick" + (FTicks == 1 ? "" : "s") + ", ";
    text += std::string(seconds) + " s) ";
    if (!frameSize.empty()) text += "of " + frameSize + " ";
    Say(FOut, text + "to " + output);
  }
  FOut.flush();
}

void TExportProgress::Abandon() {
  Clear();
  FOut.flush();
}
