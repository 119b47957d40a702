#pragma once
// Tests that work a program on a private X display as a person does: the
// display (Xvfb), xdotool for keys, pointer and window search, ImageMagick's
// import for screenshots. Skipped where one of the tools is not installed.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "XvfbServer.h"

class TXvfbTest : public testing::Test {
 public:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed (scripts/setup --dev installs it)";
    Server.emplace();
    ASSERT_FALSE(Server->Display().empty());
  }
  // Whether SetUp left the test to run: the derived fixtures' SetUp asks.
  bool Ready() const { return !IsSkipped() && !HasFatalFailure(); }

  // xdotool on the display; what it printed.
  std::string Xdo(const std::vector<std::string>& args) {
    return RunChild("xdotool", args, Server->On(), std::chrono::seconds(30)).Out;
  }

  // The id of the shown window whose title is that; empty if none shows in time.
  std::string WaitForTitle(const std::string& title,
                           std::chrono::seconds within = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < deadline) {
      std::istringstream ids(Xdo({"search", "--onlyvisible", "--name", "^" + title + "$"}));
      std::string id;
      if (ids >> id) return id;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
  }

  // The window as the screen shows it, through a PNG file there; null when
  // import could not take it.
  QImage Shot(const std::string& window, const std::filesystem::path& file) {
    RunChild("import", {"-window", window, "png:" + file.string()}, Server->On(),
             std::chrono::seconds(30));
    const QImage shot(QString::fromStdString(file.string()));
    return shot.isNull() ? shot : shot.convertToFormat(QImage::Format_RGB32);
  }

  std::optional<TXvfb> Server;
};

// How many pixels of a differ from b in colour (every one, and one more, when
// the sizes differ).
inline int DifferingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height() + 1;
  int differ = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) differ += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
  return differ;
}
