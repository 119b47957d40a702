#include "runner/Runner.h"

#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string>

#include "demo/FormDescription.h"
#include "picture/PictureFile.h"
#include "demo/Unit1.h"
#include "quendle/Effects.h"
#include "quendle/HeadlessHost.h"
#include "quendle/Quendle.h"
#include "quendle/TickObserver.h"
#include "quendle/base/Rtl.h"
#include "runner/GeneratedPicture.h"
#include "runner/Message.h"
#include "runner/PngWriter.h"
#include "runner/Script.h"
#include "quendle/surface/object/Application.h"
#include "quendle/surface/object/FormShow.h"
#include "quendle/surface/raster/Trace.h"
#include "quendle/surface/text/PrintableText.h"
#include "quendle/headless/ManualClock.h"

namespace {

class TraceWriter : public IDrawObserver {
 public:
  explicit TraceWriter(std::ostream& out) : FOut(out) {}
  void OnDrawCall(const TDrawCall& call) override { FOut << DrawCallJson(call) << '\n'; }
  void Line(const std::string& json) { FOut << json << '\n'; }

 private:
  std::ostream& FOut;
};


// Thrown past the default error report when the frame callback failed.
struct TStopRun {};

class Host : ITickObserver {
 public:
  // windowed: the run hosts the demonstration window, and the script acts on
  // its component and its picture control; otherwise one bare component.
  Host(std::ostream& out, std::ostream& err, const TRunOptions& options, bool windowed)
      : FErr(err), FTrace(options.Trace), FOptions(options), FWriter(out) {
    rtl::SetRandSeed(0);
    if (windowed)
      CreateWindow();
    else
      CreateBareComponent();
    if (FTrace) FBox->SetDrawObserver(&FWriter);
    FBox->SetTickObserver(this);
    FSavedReport = Application->OnShowException;
    Application->OnShowException = [this](const std::string& message) {
      FAnyLineFailed = true;
      if (FTrace)
        FWriter.Line("{\"error\":" + JsonString(message) + "}");
      else
        FErr << "error: " << PrintableText(message) << '\n';
    };
  }
  ~Host() {
    Application->OnShowException = FSavedReport;
    FWindowOwner.reset();
    FBare.reset();
  }

  void Run(const TCommand& c) {
    Guard([&] { Execute(c); });
  }

  // Ticks until the component is idle, or until a tick draws nothing (held by
  // a guard, or no timer running), which nothing in a script run can undo.
  void PlayToEnd() {
    Guard([&] {
      while (FBox->Effect() != kIdle) {
        FLastTickRan = false;
        Tick();
        if (!FLastTickRan) break;
      }
    });
  }

  // Whether an error was reported while a line ran.
  bool AnyLineFailed() const { return FAnyLineFailed; }

  // The frame callback's failure, once the run has stopped for it.
  std::exception_ptr FrameFailure() const { return FFrameFailure; }

 private:
  template <class F>
  void Guard(F&& f) {
    Application->Guarded([&] {
      try {
        f();
      } catch (const std::bad_alloc&) {
        throw Exception("not enough memory");
      } catch (const TStopRun&) {
        // FFrameFailure holds the reason; RunScript rethrows it.
      }
    });
  }

  void Tick() {
    FClock.Clock().Advance(10);
    FlushTick();
  }

  // The component's timer delivers at most one tick per Tick, flushed after it.
  void OnTick(TQuendle&) override {
    FPending = {true, FBox->Effect(), FBox->Count()};
    if (FTrace) FWriter.Line("{\"tick\":" + std::to_string(++FTicks) + "}");
  }

  // A tick ran an effect when it moved the frame counter or ended the effect;
  // a tick held by a guard changes neither.
  void FlushTick() {
    if (!FPending.Due) return;
    FPending.Due = false;
    FLastTickRan = FPending.Effect != kIdle &&
                   (FBox->Effect() != FPending.Effect || FBox->Count() != FPending.Count);
    if (!FLastTickRan || !FOptions.OnFrame) return;
    try {
      FOptions.OnFrame(FBox->Surface(), FPending.Effect);
    } catch (...) {
      FFrameFailure = std::current_exception();
      throw TStopRun{};
    }
  }

  void Execute(const TCommand& c) {
    switch (c.Verb) {
      case TVerb::Box:
        CheckPictureLimit("the box", c.A, c.B, FOptions.MaxPixels);
        FBox->SetBounds(FBox->Left(), FBox->Top(), c.A, c.B);
        FBox->Paint();
        break;
      case TVerb::Picture:
        if (c.Name.empty()) {
          CheckPictureLimit("the picture", c.A, c.B, FOptions.MaxPixels);
          BindBitmap(GeneratedPicture(c.A, c.B));
        } else {
          BindFile(c.Name);
        }
        break;
      case TVerb::Backdrop:
        if (c.None)
          BindBackdrop(nullptr);
        else if (c.Name.empty()) {
          CheckPictureLimit("the backdrop", c.A, c.B, FOptions.MaxPixels);
          BindBackdrop(GeneratedBackdrop(c.A, c.B));
        } else
          BindBackdrop(ReadBitmapFile(c.Name));
        break;
      case TVerb::Load:
        if (!FPicture) throw Exception("no picture is bound");
        FPicture->LoadBitmapFromFile(c.Name);
        break;
      case TVerb::Unbind: FBox->SetImage(nullptr); break;
      case TVerb::Set: SetProperty(c); break;
      case TVerb::Start: StartEffect(c.Name); break;
      case TVerb::Visible: FBox->SetVisible(c.A != 0); break;
      case TVerb::Tick:
        for (std::int32_t i = 0; i < c.A; ++i) Tick();
        break;
      case TVerb::Snapshot:
        if (!FOptions.SkipSnapshots) WritePng(c.Name, FBox->Surface());
        break;
      case TVerb::Client: ResizeWindow(c.A, c.B); break;
      case TVerb::Click: ClickButton(c.Name); break;
    }
  }

  void CreateBareComponent() {
    FBare = std::make_unique<THeadlessHost>(100, 100);
    FBox = &FBare->Box();
    FBox->SetOnEffectEnd([this](TObject*) { TraceEffectEnd(); });
  }

  void CreateWindow() {
    FWindowOwner = std::make_unique<TForm1>(nullptr);
    FWindow = FWindowOwner.get();
    FBox = FWindow->Quendle;
    FPicture = FWindow->Image1;
    PaintBoxesOnShow(*FWindow);
    FPicture->SetTrace(FTrace ? &FWriter : nullptr, "picture");
    // The event line comes first, then the window's own handler (the show).
    FBox->SetOnEffectEnd([this, handler = FBox->OnEffectEnd()](TObject* sender) {
      TraceEffectEnd();
      if (handler) handler(sender);
    });
  }

  void TraceEffectEnd() {
    if (FTrace) FWriter.Line("{\"event\":\"OnEffectEnd\"}");
  }

  void ResizeWindow(int w, int h) {
    if (!FWindow) throw Exception("no window");
    CheckPictureLimit("the window", w, h, FOptions.MaxPixels);
    FWindow->SetClientSize(w, h);
    FBox->Paint();
  }

  void ClickButton(const std::string& name) {
    if (!FWindow) throw Exception("no window");
    FindOwned<TButton>(*FWindow, name)->Click();
  }

  // Decoded completely first: a file that cannot be read keeps the picture.
  void BindFile(const std::string& fileName) { BindBitmap(ReadBitmapFile(fileName)); }

  // The one entry point of the picture files that picture and backdrop lines read.
  std::unique_ptr<TBitmap> ReadBitmapFile(const std::string& fileName) const {
    auto bitmap = std::make_unique<TBitmap>();
    TPictureOptions picture;
    picture.MaxPixels = FOptions.MaxPixels;
    // Never in the trace: its lines stay as they are.
    picture.OnNotice = [this](const std::string& notice) { FErr << "notice: " << notice << '\n'; };
    try {
      bitmap->Adopt(ReadPictureFile(fileName, picture));
    } catch (const EPictureOpenError& e) {
      // A trace's records stay as they have always been: the name alone.
      if (FTrace) throw EFOpenError(e.Brief());
      throw;
    }
    return bitmap;
  }

  // A new hidden, auto-sized control for the backdrop (none for null); the old
  // one is freed, which unbinds it.
  void BindBackdrop(std::unique_ptr<TBitmap> bitmap) {
    TImage* image = nullptr;
    if (bitmap) {
      image = new TImage(FWindow ? static_cast<TForm*>(FWindow) : &FBare->Form());
      image->SetVisible(false);
      image->AutoSize = true;
      image->SetTrace(FTrace ? &FWriter : nullptr, "backdrop");
      image->Picture().SetGraphic(std::move(bitmap));
    }
    TImage* old = FBackdrop;
    FBackdrop = image;
    FBox->SetBackdrop(image);
    delete old;
  }

  void BindBitmap(std::unique_ptr<TBitmap> bitmap) {
    if (FWindow) {
      // The window's own picture control takes the bitmap and is bound again.
      FPicture->Picture().SetGraphic(std::move(bitmap));
      FBox->SetImage(FPicture);
      return;
    }
    FPicture = &FBare->BindPicture(std::move(bitmap), FTrace ? &FWriter : nullptr);
  }

  void SetProperty(const TCommand& c) {
    if (c.Name == "Step") FBox->SetStep(c.A);
    else if (c.Name == "TipSize") FBox->SetTipSize(c.A);
    else if (c.Name == "StartRate") FBox->SetStartRate(c.Rate);
    else FBox->SetEndRate(c.Rate);
  }

  void StartEffect(const std::string& name) {
    if (const TEffect* effect = EffectNamed(name)) effect->Start(*FBox);
  }

  // The box's state before its tick, checked once the tick is over.
  struct TPendingTick {
    bool Due = false;
    std::uint8_t Effect = kIdle;
    std::int32_t Count = 0;
  };

  std::ostream& FErr;
  bool FTrace;
  const TRunOptions& FOptions;
  TraceWriter FWriter;
  TManualClockScope FClock;
  std::unique_ptr<THeadlessHost> FBare;   // a run with one bare component
  std::unique_ptr<TForm1> FWindowOwner;  // a run in the demonstration window
  TForm1* FWindow = nullptr;
  TQuendle* FBox = nullptr;
  TImage* FPicture = nullptr;
  TImage* FBackdrop = nullptr;
  int FTicks = 0;
  TPendingTick FPending;
  bool FLastTickRan = false;
  std::exception_ptr FFrameFailure;
  bool FAnyLineFailed = false;
  std::function<void(const std::string&)> FSavedReport;
};

}  // namespace

namespace {

// Checks the whole script, then plays it line by line from the start again:
// no more than one line of it is held at a time.
int CheckAndPlay(std::istream& script, std::ostream& out, std::ostream& err, const TRunOptions& options) {
  const std::istream::pos_type start = script.tellg();
  const TScriptCheck check = CheckScript(script);
  if (!check.Error.empty()) {
    Say(err, check.Error);
    return 2;
  }
  script.clear();
  script.seekg(start);
  std::exception_ptr frameFailure;
  bool lineFailed = false;
  {
    Host host(out, err, options, check.NeedsWindow);
    std::string line, error;
    std::optional<TCommand> c;
    for (int number = 1; ReadScriptLine(script, line) == TLineRead::Line; ++number) {
      if (!ParseScriptLine(line, number, c, error)) break;  // the file changed since the check
      if (!c) continue;
      host.Run(*c);
      if (host.FrameFailure()) break;
      if (options.Trace && out.bad()) break;  // the trace is lost from here: stop
    }
    if (options.PlayToEnd && !host.FrameFailure()) host.PlayToEnd();
    frameFailure = host.FrameFailure();
    lineFailed = host.AnyLineFailed();
  }
  out.flush();
  if (frameFailure) std::rethrow_exception(frameFailure);
  return lineFailed ? 1 : 0;
}

}  // namespace

int RunScript(std::istream& script, std::ostream& out, std::ostream& err,
              const TRunOptions& options) {
  if (script.tellg() != std::istream::pos_type(-1)) return CheckAndPlay(script, out, err, options);
  // A stream that cannot go back (a pipe) is held as text, read line by line.
  std::string error;
  std::istringstream text(ReadScriptText(script, error));
  if (!error.empty()) {
    Say(err, error);
    return 2;
  }
  return CheckAndPlay(text, out, err, options);
}
