#pragma once
// The Qt window backend: runs the application's message loop, realises forms
// as real widgets, drives every TTimer with a precise QTimer and shows the
// default error report in a message box. No Qt type appears in this header, so
// a program's main needs only this interface.
#include <functional>
#include <memory>
#include <string>

#include "quendle/surface/object/Application.h"
#include "quendle/surface/object/Timer.h"
#include "quendle/qt/Export.h"

namespace quendle {

class QUENDLE_QT_EXPORT TQtBackend : public IAppBackend, public IScheduler {
 public:
  // Creates the Qt application (one screen pixel per bitmap pixel: no scaling
  // for pixel density) unless one exists, and installs itself as the
  // application's backend and scheduler; timers made before it attach to it.
  // When it ends, it stops and lets go of every timer, so a form may outlive
  // it (though it shows no window any more). When Qt cannot reach a window
  // system, the process ends with a one-line message and status 1 (see QtDisplay.h).
  TQtBackend(int& argc, char** argv);
  ~TQtBackend() override;
  TQtBackend(const TQtBackend&) = delete;
  TQtBackend& operator=(const TQtBackend&) = delete;

  // Shows the form and runs the message loop until its window is closed.
  void Run(TForm* mainForm) override;
  // The default error report: a message box with the text. While a box with
  // the same text is open, the report opens no second one on top of it.
  void ShowError(const std::string& message) override;

  void TimerChanged(TTimer* timer) override;
  void TimerRemoved(TTimer* timer) override;

  // Realises and shows the form's window without running the loop; paints its
  // paint boxes once. Run calls it; tests drive the loop themselves.
  void Show(TForm* form);
  // Removes the form's window. A shown form must be closed before it is freed;
  // Run closes its form when the loop ends.
  void Close(TForm* form);

  // Called with a file dropped onto a form's window or chosen in the file
  // dialog that Ctrl+O opens there; an exception goes to the default error
  // report. Set it before the form is shown; without it windows take no files.
  void SetOnOpenFile(std::function<void(TForm* form, const std::string& fileName)> handler);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace quendle
