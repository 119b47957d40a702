#pragma once
// Component tests: the shared headless host on a manual clock, pictures made
// by the picture generator, and a recorder that keeps every drawing call as
// its trace line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "quendle/HeadlessHost.h"
#include "quendle/Quendle.h"
#include "quendle/QuendleInternal.h"
#include "quendle/base/Rtl.h"
#include "script/GeneratedPicture.h"
#include "quendle/surface/object/Application.h"
#include "quendle/surface/raster/Trace.h"
#include "quendle/headless/ManualClock.h"

class TCallRecorder : public IDrawObserver {
 public:
  void OnDrawCall(const TDrawCall& call) override {
    Calls.push_back(call);
    Calls.back().Text = {};  // the text's storage belongs to the caller
    Lines.push_back(DrawCallJson(call));
  }
  void Clear() {
    Calls.clear();
    Lines.clear();
  }
  std::vector<TDrawCall> Calls;
  std::vector<std::string> Lines;
};


class QuendleTest : public ::testing::Test {
 public:
  void SetUp() override {
    SavedReport = Application->OnShowException;
    Application->OnShowException = [this](const std::string& m) { Reports.push_back(m); };
    rtl::SetRandSeed(0);
    Host = std::make_unique<THeadlessHost>(600, 600);
    Form = &Host->Form();
    Box = &Host->Box();
    Box->SetDrawObserver(&Rec);
    Box->SetOnEffectEnd([this](TObject* sender) {
      ++EndEvents;
      EndSender = sender;
    });
  }
  void TearDown() override {
    Host.reset();
    Application->OnShowException = SavedReport;
  }

  // Sets the box's size and paints it, as the runner's `box` line does.
  void SetBox(int w, int h) { Host->SetBoxSize(w, h); }
  // Binds a new auto-sized picture control holding a gradient bitmap.
  TImage* BindPicture(int w, int h) {
    Picture = &Host->BindPicture(GeneratedPicture(w, h), &Rec);
    return Picture;
  }
  // The demo's 120 x 80 picture centred in a box whose brush, what Clear
  // paints, is ground; the recorder starts empty.
  void PrepareDemoPicture(int step, TColor ground, int boxW = 283, int boxH = 230) {
    SetBox(boxW, boxH);
    Box->Canvas()->Brush.Color = ground;
    BindPicture(120, 80);
    Box->SetStep(step);
    Rec.Clear();
  }
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) Clock.Clock().Advance(10);
  }
  TColor BoxPixel(int x, int y) { return Box->Canvas()->Pixels(x, y); }

  TManualClockScope Clock;  // declared first: outlives the form
  std::unique_ptr<THeadlessHost> Host;
  TForm* Form = nullptr;
  TQuendle* Box = nullptr;
  TImage* Picture = nullptr;
  TCallRecorder Rec;
  std::vector<std::string> Reports;  // what the default error report showed
  std::function<void(const std::string&)> SavedReport;
  int EndEvents = 0;
  TObject* EndSender = nullptr;
};
