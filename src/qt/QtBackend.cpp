#include "quendle/qt/QtBackend.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <map>
#include <set>

#include "quendle/surface/object/FormShow.h"
#include "quendle/qt/QtDisplay.h"
#include "qt/QtFormView.h"

namespace quendle {

struct TQtBackend::TImpl {
  std::unique_ptr<QApplication> OwnApp;  // when this backend made the application
  // Parent of the timers and context of the connections: freed, and so
  // disconnected, before the application.
  std::unique_ptr<QObject> Context;
  std::map<TForm*, std::unique_ptr<TQtFormView>> Views;
  std::map<TTimer*, QTimer*> Timers;
  std::set<QString> OpenReports;
  std::function<void(TForm*, const std::string&)> OnOpenFile;

  void RefreshPictures() {
    for (auto& [form, view] : Views) view->RefreshPictures();
  }
};

namespace {

// One component pixel is one screen pixel, whatever the screen's density:
// both settings must be made before the application object exists.
void DisablePixelDensityScaling() {
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

}  // namespace

TQtBackend::TQtBackend(int& argc, char** argv) : FImpl(std::make_unique<TImpl>()) {
  if (!QApplication::instance()) {
    DisablePixelDensityScaling();
    WithPlatformFailureAsExit(argc > 0 ? argv[0] : nullptr, [&] {
      FImpl->OwnApp = std::make_unique<QApplication>(argc, argv);
    });
  }
  FImpl->Context = std::make_unique<QObject>();
  Application->SetBackend(this);
  Application->InstallScheduler(this);
}

TQtBackend::~TQtBackend() {
  // Stops and lets go of every timer first: forms may outlive the backend.
  Application->RemoveScheduler(this);
  FImpl->Views.clear();
  FImpl->Timers.clear();
  FImpl->Context.reset();  // the Qt timers with it
  if (Application->Backend() == this) Application->SetBackend(nullptr);
}

void TQtBackend::Show(TForm* form) {
  if (!form || FImpl->Views.count(form)) return;
  std::function<void(const std::string&)> openFile;
  if (FImpl->OnOpenFile)
    openFile = [impl = FImpl.get(), form](const std::string& fileName) {
      Application->Guarded([&] { impl->OnOpenFile(form, fileName); });
      impl->RefreshPictures();
    };
  auto view = std::make_unique<TQtFormView>(*form, [] { QCoreApplication::quit(); }, openFile);
  QWidget* window = view->Window();
  FImpl->Views.emplace(form, std::move(view));
  PaintBoxesOnShow(*form);
  window->show();
}

void TQtBackend::Close(TForm* form) { FImpl->Views.erase(form); }

void TQtBackend::SetOnOpenFile(std::function<void(TForm*, const std::string&)> handler) {
  FImpl->OnOpenFile = std::move(handler);
}

void TQtBackend::Run(TForm* mainForm) {
  Show(mainForm);
  QApplication::exec();
  Close(mainForm);
}

void TQtBackend::ShowError(const std::string& message) {
  const QString text = QString::fromStdString(message);
  if (!FImpl->OpenReports.insert(text).second) return;  // already on screen
  QWidget* owner = FImpl->Views.empty() ? nullptr : FImpl->Views.begin()->second->Window();
  auto* box = new QMessageBox(QMessageBox::Critical, QCoreApplication::applicationName(), text,
                              QMessageBox::Ok, owner);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::ApplicationModal);
  // The text may be shown again once its box is answered (or gone).
  auto forget = [impl = FImpl.get(), text] { impl->OpenReports.erase(text); };
  QObject::connect(box, &QDialog::finished, FImpl->Context.get(), forget);
  QObject::connect(box, &QObject::destroyed, FImpl->Context.get(), forget);
  box->show();
}

void TQtBackend::TimerChanged(TTimer* timer) {
  QTimer*& qtimer = FImpl->Timers[timer];
  if (!qtimer) {
    qtimer = new QTimer(FImpl->Context.get());
    qtimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(qtimer, &QTimer::timeout, qtimer, [impl = FImpl.get(), timer] {
      timer->Fire();
      impl->RefreshPictures();
    });
  }
  if (!timer->Active()) {
    qtimer->stop();
    return;
  }
  // A timer (re)started counts its interval from now.
  qtimer->start(timer->Interval());
}

void TQtBackend::TimerRemoved(TTimer* timer) {
  auto it = FImpl->Timers.find(timer);
  if (it == FImpl->Timers.end()) return;
  // The timer may be removed from inside its own event: delete it later.
  it->second->stop();
  it->second->deleteLater();
  FImpl->Timers.erase(it);
}

}  // namespace quendle
