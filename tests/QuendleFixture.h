#pragma once
// A headless host for component tests: a black form on a manual clock, one
// TQuendle in it, a picture control with a generated bitmap, and a recorder
// that keeps every drawing call as its trace line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "quendle/Quendle.h"
#include "quendle/Rtl.h"
#include "runner/GeneratedPicture.h"
#include "surface/Application.h"
#include "surface/Trace.h"
#include "surface/headless/ManualClock.h"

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
    Form = std::make_unique<TForm>(nullptr);
    Form->Color = clBlack;
    Form->SetClientSize(600, 600);
    Box = new TQuendle(Form.get());
    Box->Color = clBlack;
    Box->ParentColor = false;
    Box->Paint();
    Box->SetDrawObserver(&Rec);
    Box->SetOnEffectEnd([this](TObject* sender) {
      ++EndEvents;
      EndSender = sender;
    });
  }
  void TearDown() override {
    Form.reset();
    Application->OnShowException = SavedReport;
  }

  // Sets the box's size and paints it, as the runner's `box` line does.
  void SetBox(int w, int h) {
    Box->SetBounds(0, 0, w, h);
    Box->Paint();
  }
  // Binds a new auto-sized picture control holding a gradient bitmap.
  TImage* BindPicture(int w, int h) {
    auto* image = new TImage(Form.get());
    image->SetVisible(false);
    image->AutoSize = true;
    image->SetTrace(&Rec, "picture");
    image->Picture().SetGraphic(GeneratedPicture(w, h));
    Picture = image;
    Box->SetImage(image);
    return image;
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
  std::unique_ptr<TForm> Form;
  TQuendle* Box = nullptr;
  TImage* Picture = nullptr;
  TCallRecorder Rec;
  std::vector<std::string> Reports;  // what the default error report showed
  std::function<void(const std::string&)> SavedReport;
  int EndEvents = 0;
  TObject* EndSender = nullptr;
};
