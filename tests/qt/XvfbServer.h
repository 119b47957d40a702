#pragma once
// A private X server for tests that work a program as a person does: Xvfb on
// the first free display number, which it reports itself. -noreset: by default
// the server resets each time its last client leaves, and a client connecting
// during that reset is refused ("could not connect to display"); the tests'
// xdotool calls come and go all the time, so a slow program starting up could
// lose that race.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "ChildProcess.h"

// A private X server; see the top of this file for its flags.
class TXvfb {
 public:
  TXvfb() : FServer("Xvfb", {"-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset"}) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline && FServer.Running()) {
      const std::string out = FServer.Out();
      if (out.find('\n') != std::string::npos) {
        FDisplay = ":" + out.substr(0, out.find('\n'));
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "Xvfb reported no display: " << FServer.Err();
  }
  const std::string& Display() const { return FDisplay; }
  // Programs that talk to this display only. Under LeakSanitizer the system
  // libraries' own leaks are left out.
  TChildOptions On(const std::filesystem::path& dir = {}) const {
    return {dir,
            {{"DISPLAY", FDisplay},
             {"WAYLAND_DISPLAY", {}},
             {"QT_QPA_PLATFORM", {}},
             {"LSAN_OPTIONS", "suppressions=" QUENDLE_TEST_DATA "/qt/system-libraries.supp"}}};
  }

 private:
  TChildProcess FServer;
  std::string FDisplay;
};

