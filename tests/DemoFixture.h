#pragma once
// A headless demonstration window on a manual clock: TForm1 built from its
// description and shown (its paint box painted once), with the default error
// report captured. TDemoProbe opens the sample show's fields to the tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "makepictures/Pictures.h"
#include "demo/FormDescription.h"
#include "demo/Unit1.h"
#include "quendle/QuendleInternal.h"
#include "quendle/base/Rtl.h"
#include "quendle/surface/object/Application.h"
#include "quendle/surface/object/FormShow.h"
#include "quendle/headless/ManualClock.h"

class TDemoProbe : public TForm1 {
 public:
  using TForm1::TForm1;
  using TForm1::FSeqEffect;
  using TForm1::FSeqFile;
  using TForm1::FSeqIndex;
  using TForm1::FSeqStep;
};

class DemoWindowTest : public ::testing::Test {
 public:
  void SetUp() override {
    rtl::SetRandSeed(0);
    SavedReport = Application->OnShowException;
    Application->OnShowException = [this](const std::string& m) { Errors.push_back(m); };
    Form = std::make_unique<TDemoProbe>(nullptr);
    PaintBoxesOnShow(*Form);
  }
  void TearDown() override {
    Form.reset();
    Application->OnShowException = SavedReport;
  }

  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) Clock.Clock().Advance(10);
  }
  TButton& ButtonNamed(const std::string& name) { return *FindOwned<TButton>(*Form, name); }
  void Click(const std::string& name) { ButtonNamed(name).Click(); }

  TManualClockScope Clock;  // declared first: outlives the window
  std::unique_ptr<TDemoProbe> Form;
  std::vector<std::string> Errors;
  std::function<void(const std::string&)> SavedReport;
};

// Runs the test inside a fresh directory (the show opens its bitmaps by
// relative names) and goes back to the previous one afterwards.
class TScopedWorkDir {
 public:
  // The directory's name carries the process id: CTest runs tests of one
  // fixture in parallel processes, which must not share a directory.
  explicit TScopedWorkDir(const std::string& name)
      : FPrevious(std::filesystem::current_path()),
        FDir(std::filesystem::path(::testing::TempDir()) /
             (name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(FDir);
    std::filesystem::create_directories(FDir);
    std::filesystem::current_path(FDir);
  }
  ~TScopedWorkDir() {
    std::filesystem::current_path(FPrevious);
    std::filesystem::remove_all(FDir);
  }
  const std::filesystem::path& Dir() const { return FDir; }

 private:
  std::filesystem::path FPrevious;
  std::filesystem::path FDir;
};
