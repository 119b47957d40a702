/*
 * Turns keys, clicks, the wheel, dropped files and the hold timer into commands for the navigator,
 * and plays a transition for each move it grants. Command hands the move to Begin, which starts
 * the effect or parks the move in FPending until PictureReady brings its picture; TransitionEnded
 * then shows the target still, and ShowCurrent starts the hold that leads to the next Command.
 * FFiles and FNav count the same pictures and must change together. After most changes
 * WantNeighbours tells the cache which pictures to hold. Zooming goes through ChangeView, which
 * lays FZoom over the show and stops the hold.
 */
#include "ShowWindow.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWheelEvent>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <iostream>

#include "FrameThreads.h"
#include "HoldSteps.h"
#include "WindowFit.h"
#include "quendle/surface/text/PrintableText.h"
#include "common/Message.h"
#include "showengine/PictureListing.h"
#include "quendle/picture/PictureFile.h"
#include "quendle/Effects.h"
#include "quendle/base/Rtl.h"

namespace {

// The cache keeps the picture on screen, the next and the previous, and the
// one a transition comes from, with room for one more.
constexpr std::size_t kCachedPictures = 5;
constexpr int kNoticeMs = 4000;
// Transitions planned ahead; the plan repeats after them.
constexpr std::size_t kPlannedTransitions = 240;

constexpr double kZoomStep = 1.25;
// Shift and an arrow pan by this share of the window.
constexpr double kPanShare = 0.1;

// The direction an arrow key pans the picture (it moves the other way, as
// the view does).
std::optional<QPointF> PanKey(int key) {
  switch (key) {
    case Qt::Key_Left: return QPointF(1, 0);
    case Qt::Key_Right: return QPointF(-1, 0);
    case Qt::Key_Up: return QPointF(0, 1);
    case Qt::Key_Down: return QPointF(0, -1);
    default: return std::nullopt;
  }
}

// Where the pointer is on the window, or its centre when outside.
QPointF PointerOrCentre(const QWidget* window) {
  const QPoint at = window->mapFromGlobal(QCursor::pos());
  return window->rect().contains(at) ? QPointF(at) : QPointF(window->rect().center());
}

// Local files only; other URLs are passed over, and null data gives an empty list.
std::vector<std::string> DroppedPaths(const QMimeData* data) {
  std::vector<std::string> paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  return paths;
}

}  // namespace

TShowWindow::TShowWindow(const TViewerOptions& options)
    : FOptions(options), FNav(0, options.Loop), FView(new QuendleWidget(this)),
      FZoom(new TZoomView(this, QColor::fromRgb(QRgb(options.Fit.Ground)))),
      FNoticeLabel(new QLabel(this)), FInfoLabel(new QLabel(this)) {
  setAcceptDrops(true);
  setFocusPolicy(Qt::StrongFocus);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);
  setAutoFillBackground(true);
  // A hidden widget gets its resize event when it is shown, so resizeEvent does not run before
  // FCache is made below.
  PlaceFirstWindow(options.Pictures.empty() ? std::string() : options.Pictures.front());

  FView->setCaption(QString());  // a show stamps nothing on its pictures
  FView->setFocusPolicy(Qt::NoFocus);
  // Clicks fall through the view to this window, whose mouse handlers decide what they mean.
  FView->setAttribute(Qt::WA_TransparentForMouseEvents);
  connect(FView, &QuendleWidget::effectEnded, this, [this] { TransitionEnded(); });
  FZoom->hide();

  FNoticeLabel->setStyleSheet(
      "QLabel { background: rgba(0, 0, 0, 190); color: white; padding: 6px 10px; }");
  FNoticeLabel->hide();
  FInfoLabel->setStyleSheet(FNoticeLabel->styleSheet());
  // Plain text, so that a file or camera name that looks like markup is shown as it is written.
  FInfoLabel->setTextFormat(Qt::PlainText);
  FInfoLabel->move(12, 12);
  FInfoLabel->hide();
  FNoticeTimer.setSingleShot(true);
  connect(&FNoticeTimer, &QTimer::timeout, FNoticeLabel, &QLabel::hide);

  FHold.setSingleShot(true);
  FHold.setInterval(std::max(0, options.HoldMs));
  connect(&FHold, &QTimer::timeout, this, [this] { Command(TShowCommand::HoldElapsed); });

  // The preparing function captures a copy of the fit and nothing of the window, so it does not
  // depend on the window's members.
  const TShowFit fit = options.Fit;
  FCache = std::make_unique<TPictureCache>(
      [fit](const std::string& file, int w, int h, const std::atomic<bool>& abandon) {
        return PrepareShowPicture(file, w, h, fit, &abandon);
      },
      kCachedPictures);
  FCache->SetOnReady([this](const std::string& file) {
    // Queued, so PictureReady runs later from this window's event loop and never in the middle of
    // a cache call or of another method here. The file name is captured by value because the call
    // outlives this one.
    QMetaObject::invokeMethod(this, [this, file] { PictureReady(file); }, Qt::QueuedConnection);
  });
  Open(options.Pictures);
}

TShowWindow::~TShowWindow() {
  // The callback goes first, so that the cache posts nothing more to a window being torn down; the
  // cache itself then ends while the other members still exist.
  FCache->SetOnReady(nullptr);
  FCache.reset();
}

// The old show is halted and its state cleared before the new list is used, because indexes in
// FPending and FRunning mean nothing in another list. With FOnScreen empty the first picture
// appears without a transition, through ShowCurrent or, if it is not ready yet, PictureReady.
void TShowWindow::Open(std::vector<std::string> pictures) {
  FView->stopEffect();
  FHold.stop();
  ResetView();
  FFiles = std::move(pictures);
  FNav = TShowNavigator(FFiles.size(), FOptions.Loop);
  FTransitionCount = 0;
  FShowSeed = 0;
  FOnScreen.reset();
  FPending.reset();
  FRunning.reset();
  FPlan.clear();
  // FitToWindow computes sizes of at least 1, so zeros here take it past its early return and the
  // cache is given the size again.
  FWidth = FHeight = 0;
  FitToWindow();
  WantNeighbours();
  ShowCurrent();
  UpdateTitle();
}

QString TShowWindow::Info() const {
  return FInfoLabel->isVisible() ? FInfoLabel->text() : QString();
}

QString TShowWindow::Notice() const {
  return FNoticeLabel->isVisible() ? FNoticeLabel->text() : QString();
}

// ---- the show ---------------------------------------------------------------

const TTransition& TShowWindow::NextTransition() {
  // Planned when first needed, since the plan depends on the frame size; FitToWindow clears it
  // when that changes. FTransitionCount is kept then, so the new plan goes on at the same place
  // instead of at its start.
  if (FPlan.empty())
    FPlan = PlanTransitions(kPlannedTransitions + 1, FOptions.Show, FWidth, FHeight);
  // The reference points into FPlan and holds only until the plan is cleared.
  return FPlan[FTransitionCount++ % FPlan.size()];
}

void TShowWindow::Command(TShowCommand command) {
  // A hold that ends at such a moment is dropped, not saved up: ShowCurrent, TogglePause or
  // ChangeView starts a new one when the show can go on.
  if (command == TShowCommand::HoldElapsed && (FNav.Paused() || FRunning || FPending || Zoomed())) return;
  // Remembered for Skip, which applies it again to get past an unreadable picture; an elapsed hold
  // is then a plain step forward.
  FLastCommand = command == TShowCommand::HoldElapsed ? TShowCommand::Next : command;
  // The transition ends at once on its target; the next one starts there.
  StopTransition();
  // The picture a move waits for counts as reached: this press goes on from
  // there, so a run of presses lands where they lead, none lost.
  const bool reached = FPending.has_value();
  if (reached) {
    // With picture 1 on screen and 2 still awaited, a second Next counts 2 as reached here and
    // goes on to 3 below.
    FNav.FinishTransition();
    FPending.reset();
  }
  if (const std::optional<TShowMove> move = FNav.Apply(command))
    Begin(*move);
  else if (reached)
    ShowCurrent();  // nowhere further: the picture reached shows (when ready)
  UpdateTitle();
  // Comes after the move, since the neighbours are reckoned from where the navigator now stands.
  WantNeighbours();
}

// The move is taken by value because PictureReady passes *FPending, which is reset below. The
// navigator has already made the move when this runs.
void TShowWindow::Begin(TShowMove move) {
  FHold.stop();
  ResetView();
  const std::shared_ptr<const TPreparedPicture> to = FCache->Get(FFiles[move.To]);
  if (!to) {
    FPending = move;  // started when the picture is ready
    return;
  }
  if (!to->Error.empty()) {
    // Skip takes the file out of the list and may call Begin again, so nothing here may use move
    // or its index afterwards.
    Skip(move.To, to->Error, true);
    return;
  }
  FPending.reset();
  const TTransition& t = NextTransition();
  // The cache's pixels themselves: the box draws from them in place.
  const TSharedImage from = SharedPixels(FOnScreen), next = SharedPixels(to);
  // The transition says which picture the effect works on: with PictureIsCurrent the old one is
  // the picture and the new one lies behind it, otherwise the new one comes in over the old.
  FView->setPicture(t.PictureIsCurrent ? from : next);
  FView->setBackdrop(t.PictureIsCurrent ? next : from);
  FView->setStep(t.Step);
  FView->setTipSize(t.TipSize);
  FView->setStartRate(t.StartRate);
  FView->setEndRate(t.EndRate);
  // Set before the effect starts, because TransitionEnded ignores an end that comes while FRunning
  // is empty.
  FRunning = move;
  FOnScreen = to;
  StartEffect(int(t.Effect));
  UpdateInfo();
}

void TShowWindow::StartEffect(int code) {
  rtl::SetRandSeed(FShowSeed);
  FView->startEffect(code);
}

// Saves the generator only while a transition is marked as running, so callers must call this
// before they reset FRunning.
void TShowWindow::KeepShowSeed() {
  if (FRunning) FShowSeed = rtl::RandSeed();
}

// The navigator has to finish the move before ShowCurrent, which shows whatever FNav.Current()
// names. ShowCurrent may also start the hold; when a new move follows, Begin stops it again.
void TShowWindow::StopTransition() {
  if (!FRunning) return;
  FView->stopEffect();
  FNav.FinishTransition();
  KeepShowSeed();
  FRunning.reset();
  ShowCurrent();
}

void TShowWindow::TransitionEnded() {
  // An end signalled after StopTransition or Open has already cleared the transition changes
  // nothing.
  if (!FRunning) return;
  FNav.TransitionEnded();
  KeepShowSeed();
  FRunning.reset();
  ShowCurrent();
  UpdateTitle();
  WantNeighbours();
}

// Puts the navigator's current picture on the view without an effect. An empty list clears the
// view, and an unreadable picture is skipped, which calls this again for the one that takes its
// place.
void TShowWindow::ShowCurrent() {
  if (FFiles.empty()) {
    FOnScreen.reset();
    FView->setBackdrop(QImage());
    FView->setPicture(QImage());
    FView->showPicture();
    return;
  }
  const std::size_t index = FNav.Current();
  const std::shared_ptr<const TPreparedPicture> picture = FCache->Get(FFiles[index]);
  // The view keeps what it has until PictureReady calls this again.
  if (!picture) return;  // shown when it is ready
  if (!picture->Error.empty()) {
    Skip(index, picture->Error, false);
    return;
  }
  FOnScreen = picture;
  FView->setBackdrop(TSharedImage());
  FView->setPicture(SharedPixels(picture));
  FView->showPicture();
  // The hold starts only once the picture is really on the view, so time spent waiting for it is
  // not taken from its hold. A single picture has nowhere to go and needs no timer.
  if (!FNav.Paused() && !Zoomed() && FFiles.size() > 1) FHold.start();
}

void TShowWindow::PictureReady(const std::string& file) {
  // While a move waits, only its target matters; other pictures that become ready just stay in the
  // cache.
  if (FPending) {
    if (FFiles[FPending->To] == file) Begin(*FPending);
    return;
  }
  // During a transition nothing is done, as ShowCurrent fetches the picture from the cache at its
  // end.
  if (FRunning || FFiles.empty() || FFiles[FNav.Current()] != file) return;
  // The picture on screen, first shown or made again for a new window size.
  const std::shared_ptr<const TPreparedPicture> picture = FCache->Get(file);
  // The pointers are compared, not the names: a picture prepared anew is another object under the
  // same name, while the same object is already on the view and must not restart the hold.
  if (picture && picture != FOnScreen) ShowCurrent();
}

// The error text belongs to the prepared picture, which the caller's shared pointer keeps alive
// through this call, even though the file leaves the list here.
void TShowWindow::Skip(std::size_t index, const std::string& error, bool wasTarget) {
  std::cerr << MessageLine("quendle-show", error);
  ShowNotice(QString::fromStdString(PrintableText(error)));
  // Worked out before Remove, which changes what the navigator calls current.
  const bool wasCurrent = !wasTarget && index == FNav.Current();
  FPending.reset();
  // The list and the navigator drop the same index together. With index 2 of 5 gone, the file that
  // was at 3 is now at 2, and an index left unadjusted would name the wrong picture.
  FFiles.erase(FFiles.begin() + std::ptrdiff_t(index));
  FNav.Remove(index);
  // Begin and ShowCurrent may meet another unreadable picture and come back here; each round
  // removes one file, so this ends at the latest with an empty list.
  if (wasTarget) {
    // Past the picture, the same way.
    if (const std::optional<TShowMove> move = FNav.Apply(FLastCommand)) Begin(*move);
  } else if (wasCurrent) {
    ShowCurrent();
  }
  UpdateTitle();
  WantNeighbours();
}

void TShowWindow::WantNeighbours() {
  if (FFiles.empty()) {
    FCache->Want({});
    return;
  }
  // At most four names are wanted, which fits in kCachedPictures. In a short looping list some of
  // them are the same file.
  const std::size_t shown = FNav.Shown(), n = FFiles.size();
  std::vector<std::string> wanted = {FFiles[shown]};
  if (FNav.InTransition()) wanted.push_back(FFiles[FNav.Current()]);
  const bool wrap = FOptions.Loop;
  if (shown + 1 < n || wrap) wanted.push_back(FFiles[(shown + 1) % n]);
  // Adding n before taking 1 away keeps the unsigned index from wrapping: at 0 of 5 this gives 4,
  // the last picture.
  if (shown > 0 || wrap) wanted.push_back(FFiles[(shown + n - 1) % n]);
  FCache->Want(wanted);
}

void TShowWindow::UpdateTitle() {
  if (FFiles.empty()) {
    setWindowTitle("quendle-show");
    return;
  }
  const std::size_t shown = FNav.Shown();
  const QString name = QFileInfo(QString::fromStdString(FFiles[shown])).fileName();
  setWindowTitle(QString("%1 (%2 / %3) \u2014 quendle-show").arg(name).arg(shown + 1).arg(FFiles.size()));
  UpdateInfo();
}

void TShowWindow::UpdateInfo() {
  if (!FInfoLabel->isVisible()) return;
  if (FFiles.empty()) {
    FInfoLabel->hide();
    return;
  }
  const std::size_t shown = FNav.Shown();
  const std::string& file = FFiles[shown];
  // The details are read once for each change of file, as this runs on every title update and at
  // the start of each transition.
  if (file != FInfoFile) {
    FInfo = ReadPictureInfo(file);
    FInfoFile = file;
  }
  std::vector<std::string> lines = {
      PrintableText(QFileInfo(QString::fromStdString(file)).fileName().toStdString()),
      std::to_string(shown + 1) + " / " + std::to_string(FFiles.size())};
  // A ratio of 1 leaves the size in the picture's own pixels.
  if (const QSize size = PictureSizeOnScreen(file, 1.0); size.isValid())
    lines.push_back(std::to_string(size.width()) + " x " + std::to_string(size.height()) + " pixels");
  if (FInfo.FileBytes) lines.push_back(FileSizeText(*FInfo.FileBytes));
  if (!FInfo.Taken.empty()) lines.push_back("Taken " + FInfo.Taken);
  if (!FInfo.Camera.empty()) lines.push_back(FInfo.Camera);
  if (!FInfo.Exposure.empty()) lines.push_back(FInfo.Exposure);
  // Begin calls UpdateInfo after starting the effect so that its name is listed; the update after
  // the end takes it away.
  if (FView->isPlaying())
    if (const TEffect* effect = EffectOfCode(std::uint8_t(FView->effect())))
      lines.push_back("Transition " + std::string(effect->Name));
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  FInfoLabel->setText(QString::fromStdString(text));
  FInfoLabel->adjustSize();
  FInfoLabel->raise();
}

void TShowWindow::ShowNotice(const QString& text) {
  FNoticeLabel->setText(text);
  // The label must have its new size before the move, which places it by its height: a label 30
  // high in a window of 640 goes to y = 598.
  FNoticeLabel->adjustSize();
  FNoticeLabel->move(12, height() - FNoticeLabel->height() - 12);
  FNoticeLabel->show();
  FNoticeLabel->raise();
  // Starting a running timer begins it anew, so a later notice gets its full time.
  FNoticeTimer.start(kNoticeMs);
}

// ---- the window ---------------------------------------------------------------

void TShowWindow::PlaceFirstWindow(const std::string& firstPicture) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) {
    resize(960, 640);
    return;
  }
  const QRect area = screen->availableGeometry();
  // An empty or unreadable first file gives an invalid size, for which FirstWindowSize has its own
  // default.
  const QSize size = FirstWindowSize(PictureSizeOnScreen(firstPicture, screen->devicePixelRatio()),
                                     area.size());
  setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, area));
}

void TShowWindow::ChangeHold(bool shorter) {
  // The timer's interval is where the current hold is kept, so steps add up from the last change
  // and not from the option.
  const int hold = SteppedHoldMs(FHold.interval(), shorter);
  // A running hold starts again with the new time.
  FHold.setInterval(hold);
  ShowNotice(QString::fromStdString(HoldText(hold)));
}

// Applies the change to a copy of the transform and hands it back whole. Returns false, with the
// view as it was, when no picture stands still on screen or the original cannot be read.
bool TShowWindow::ChangeView(const std::function<void(TViewTransform&, const TViewSizes&)>& change) {
  StopTransition();
  // Tested after StopTransition, which may have put another picture on screen or skipped the last
  // one.
  if (FPending || !FOnScreen || FFiles.empty()) return false;
  if (!FZoom->HasPicture()) {
    // The original, decoded again: the cache holds only the fitted pictures.
    TPictureOptions read;
    // The sizes that the view arithmetic works with are those of the upright picture.
    read.Upright = true;
    try {
      FZoom->SetPicture(ReadPictureFile(FFiles[FNav.Current()], read));
    } catch (const std::exception& e) {
      std::cerr << MessageLine("quendle-show", e.what());
      ShowNotice(QString::fromStdString(PrintableText(e.what())));
      return false;
    }
  }
  TViewTransform view = FZoom->Transform();
  change(view, FZoom->Sizes());
  FZoom->SetTransform(view);
  // A plain view needs no overlay: the fitted picture beneath in FView is the same view of it.
  FZoom->setVisible(!view.Plain());
  if (view.Plain()) {
    // Back to plain, the picture gets a whole new hold.
    if (!FNav.Paused() && FFiles.size() > 1) FHold.start();
  } else {
    FHold.stop();
    // The zoomed picture comes above the show first and the labels above it after, or it would
    // cover them.
    FZoom->raise();
    FInfoLabel->raise();
    FNoticeLabel->raise();
  }
  return true;
}

void TShowWindow::ZoomAt(double factor, QPointF at) {
  const qreal ratio = devicePixelRatioF();
  ChangeView([&](TViewTransform& view, const TViewSizes& sizes) {
    // From window coordinates to device pixels from the centre: in a window 1000 wide at ratio 2,
    // x = 750 becomes (750 - 500) * 2 = 500.
    ZoomAround(view, sizes, factor, (at.x() - width() / 2.0) * ratio, (at.y() - height() / 2.0) * ratio);
  });
}

// Back to the fitted show. Dropping the decoded original matters as much as the transform, since
// ChangeView decodes only when FZoom has none and would otherwise zoom the previous picture.
void TShowWindow::ResetView() {
  FZoom->hide();
  FZoom->SetTransform({});
  FZoom->SetPicture({});
  FDragging = false;
}

void TShowWindow::FitToWindow() {
  FView->setGeometry(rect());
  FZoom->setGeometry(rect());
  const qreal ratio = FView->devicePixelRatioF();
  // Rounded to whole device pixels and at least 1: a width of 801 at ratio 1.5 is 1201.5 and gives
  // 1202.
  const int w = std::max(1, int(std::lround(width() * ratio)));
  const int h = std::max(1, int(std::lround(height() * ratio)));
  // With the frame unchanged, the plan and the prepared pictures still fit.
  if (w == FWidth && h == FHeight) return;
  FWidth = w;
  FHeight = h;
  UseFrameThreadsFor(w, h);
  FPlan.clear();  // tile sizes follow the frame size
  // Both callers go on to WantNeighbours, which asks for the pictures under the new size.
  FCache->SetSize(w, h);
}

void TShowWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitToWindow();
  WantNeighbours();
  if (FNoticeLabel->isVisible())
    FNoticeLabel->move(12, height() - FNoticeLabel->height() - 12);
}

void TShowWindow::TogglePause() {
  if (FNav.TogglePause()) {
    FHold.stop();
    ShowNotice("Paused");
  } else {
    ShowNotice("Playing");
    // While a transition runs or a picture is awaited, ShowCurrent starts the hold later. Over a
    // zoomed picture the hold may run, but Command ignores its end.
    if (!FRunning && !FPending && FOnScreen && FFiles.size() > 1) FHold.start();
  }
}

void TShowWindow::ToggleFullScreen() {
  if (isFullScreen()) {
    LeaveFullScreen();
    return;
  }
  // Saved before setGeometry below replaces it.
  FNormalGeometry = geometry();
  // Without a window manager (a kiosk's bare X server) nobody else sizes a
  // full-screen window: it covers its screen itself.
  if (const QScreen* s = screen()) setGeometry(s->geometry());
  showFullScreen();
}

void TShowWindow::LeaveFullScreen() {
  showNormal();
  // The saved place is invalid if full screen was not entered through ToggleFullScreen; showNormal
  // alone then decides.
  if (FNormalGeometry.isValid()) setGeometry(FNormalGeometry);
}

void TShowWindow::keyPressEvent(QKeyEvent* event) {
  // Shift with an arrow pans only a zoomed or turned picture; otherwise it falls through to the
  // switch and changes pictures like the bare arrow.
  if ((event->modifiers() & Qt::ShiftModifier) && Zoomed() && PanKey(event->key())) {
    // A tenth of the longer side, in device pixels as Pan expects: 120 for a window of 1200 x 800
    // at ratio 1.
    const double step = std::max(width(), height()) * devicePixelRatioF() * kPanShare;
    const QPointF d = *PanKey(event->key()) * step;
    ChangeView([d](TViewTransform& view, const TViewSizes& sizes) { Pan(view, sizes, d.x(), d.y()); });
    return event->accept();
  }
  switch (event->key()) {
    case Qt::Key_Right: case Qt::Key_Space: case Qt::Key_PageDown:
      Command(TShowCommand::Next);
      break;
    case Qt::Key_Left: case Qt::Key_Backspace: case Qt::Key_PageUp:
      Command(TShowCommand::Previous);
      break;
    case Qt::Key_Home: Command(TShowCommand::First); break;
    case Qt::Key_End: Command(TShowCommand::Last); break;
    case Qt::Key_P: TogglePause(); break;
    case Qt::Key_F: case Qt::Key_F11: ToggleFullScreen(); break;
    case Qt::Key_Escape:
      if (isFullScreen())
        LeaveFullScreen();
      else
        close();
      break;
    case Qt::Key_Q: close(); break;
    case Qt::Key_Plus: case Qt::Key_Equal: ZoomAt(kZoomStep, PointerOrCentre(this)); break;
    case Qt::Key_Minus: ZoomAt(1 / kZoomStep, PointerOrCentre(this)); break;
    case Qt::Key_0: case Qt::Key_Z:
      // Drops the zoom and pan but keeps the turns, so a turned picture is still not plain and the
      // show goes on waiting.
      ChangeView([](TViewTransform& view, const TViewSizes&) {
        const int turns = view.QuarterTurns;
        view = TViewTransform{};
        view.QuarterTurns = turns;
      });
      break;
    case Qt::Key_1:
      ChangeView([](TViewTransform& view, const TViewSizes& sizes) {
        view.Scale = 1;
        // A move by nothing, only to bring the old pan within the limits of the new scale.
        Pan(view, sizes, 0, 0);
      });
      break;
    case Qt::Key_R:
      ChangeView([back = bool(event->modifiers() & Qt::ShiftModifier)](TViewTransform& view, const TViewSizes&) {
        Turn(view, back);
      });
      break;
    case Qt::Key_I:
      // Shown before the update, because UpdateInfo does nothing for a hidden label; with no files
      // it hides it again.
      FInfoLabel->setVisible(!FInfoLabel->isVisible());
      UpdateInfo();
      break;
    case Qt::Key_BracketLeft: ChangeHold(true); break;
    case Qt::Key_BracketRight: ChangeHold(false); break;
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

void TShowWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  if (Zoomed()) {  // a drag pans
    FDragging = true;
    FDragFrom = event->position();
    return;
  }
  const qreal x = event->position().x();
  // In a window 900 wide, a click left of 300 goes back and one from 600 on goes forward; the
  // middle third does nothing.
  if (x < width() / 3.0)
    Command(TShowCommand::Previous);
  else if (x >= width() * 2.0 / 3.0)
    Command(TShowCommand::Next);
}

void TShowWindow::mouseMoveEvent(QMouseEvent* event) {
  // Releasing the button does not clear FDragging, so the button state is tested here; a key may
  // also have made the view plain during the drag.
  if (!FDragging || !(event->buttons() & Qt::LeftButton) || !Zoomed()) return QWidget::mouseMoveEvent(event);
  const QPointF d = (event->position() - FDragFrom) * devicePixelRatioF();
  // Moved along with the pointer, so each event pans by the distance since the last one.
  FDragFrom = event->position();
  ChangeView([d](TViewTransform& view, const TViewSizes& sizes) { Pan(view, sizes, d.x(), d.y()); });
}

void TShowWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
  ToggleFullScreen();
}

void TShowWindow::wheelEvent(QWheelEvent* event) {
  if (event->modifiers() & Qt::ControlModifier) {
    // One notch of 120 zooms by 1.25, half a notch by its square root, and a notch back by 0.8, so
    // equal turns cancel out.
    if (const int delta = event->angleDelta().y())
      ZoomAt(std::pow(kZoomStep, delta / 120.0), event->position());
    return event->accept();
  }
  // A notch is 120; finer wheels and touch pads add up to one.
  FWheel += event->angleDelta().y();
  // Three turns of 50 make 150: one step back, with 30 kept for the next event.
  for (; FWheel >= 120; FWheel -= 120) Command(TShowCommand::Previous);
  for (; FWheel <= -120; FWheel += 120) Command(TShowCommand::Next);
  event->accept();
}

void TShowWindow::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction("Next", [this] { Command(TShowCommand::Next); });
  menu.addAction("Previous", [this] { Command(TShowCommand::Previous); });
  menu.addAction(FNav.Paused() ? "Play" : "Pause", [this] { TogglePause(); });
  menu.addAction(isFullScreen() ? "Leave full screen" : "Full screen", [this] { ToggleFullScreen(); });
  menu.addAction("Longer hold", [this] { ChangeHold(false); });
  menu.addAction("Shorter hold", [this] { ChangeHold(true); });
  menu.addSeparator();
  menu.addAction("Quit", [this] { close(); });
  // The menu runs its own event loop until it closes, so the hold and transitions go on behind it.
  menu.exec(event->globalPos());
}

void TShowWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Only tells whether local paths are offered; whether they hold pictures is found out at the
  // drop.
  if (!DroppedPaths(event->mimeData()).empty()) event->acceptProposedAction();
}

// The list is built aside and opened only when it has pictures, so a failed drop leaves the
// running show as it was.
void TShowWindow::dropEvent(QDropEvent* event) {
  std::vector<std::string> pictures;
  if (const std::optional<std::string> error = ListPictures(DroppedPaths(event->mimeData()), FOptions.Listing, pictures)) {
    std::cerr << MessageLine("quendle-show", *error);
    ShowNotice(QString::fromStdString(PrintableText(*error)));
    return;
  }
  if (pictures.empty()) {
    ShowNotice("no picture files there");
    return;
  }
  event->acceptProposedAction();
  Open(std::move(pictures));
}
