/*
 * Builds a tree of Qt widgets that mirrors a form's tree of controls, then keeps the two in step.
 * The constructor makes the window, walks the controls depth first to create a widget for each
 * kind it knows, hooks each control's OnViewChanged to its widget, and last sets the tab order.
 * Changes run both ways: a window resize goes to the form through SetClientSize, and a control's
 * new bounds or visibility come back through the hook. Clicks go to the control and are followed
 * by a repaint of the bitmap views, which read their pixels at paint time.
 */
#include "qt/QtFormView.h"

#include "quendle/surface/text/Font.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <algorithm>

#include "quendle/qt/QtBitmapView.h"

namespace quendle {

namespace {

QColor ToQColor(TColor c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

// The same family order as the text renderer.
QFont ToQFont(const TFont& font) {
  QStringList families;
  for (const std::string& family : FontFamilyChain(font.Name))
    families << QString::fromStdString(family);
  QFont q;
  q.setFamilies(families);
  // Height may be negative, and Qt refuses a pixel size of zero or less: -13 gives 13, and 0 gives
  // 1.
  q.setPixelSize(std::max(1, std::abs(font.Height)));
  q.setBold(font.Style == TFontStyle::Bold);
  return q;
}

// Sets both the Window and the Button role, so that the colour holds whichever of them a widget
// draws its ground with. Without the auto fill a plain child widget would let its parent's ground
// show through.
void SetGround(QWidget* w, TColor colour) {
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, ToQColor(colour));
  palette.setColor(QPalette::Button, ToQColor(colour));
  w->setPalette(palette);
  w->setAutoFillBackground(true);
}

// The first local file among dropped URLs; empty when there is none.
QString DroppedFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) return url.toLocalFile();
  return {};
}

// Esc, Ctrl+W and Ctrl+Q close a form's window.
QList<QKeySequence> CloseKeys() {
  return {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W),
          QKeySequence(Qt::CTRL | Qt::Key_Q)};
}

// The top-level window: its size is the form's client area.
class TFormWindow : public QWidget {
 public:
  TFormWindow(TForm& form, std::function<void()> onClosed,
              std::function<void(const std::string&)> onOpenFile)
      : FForm(form), FOnClosed(std::move(onClosed)), FOnOpenFile(std::move(onOpenFile)) {
    for (const QKeySequence& keys : CloseKeys()) {
      auto* close = new QShortcut(keys, this);
      // Goes through close(), so the keys end in closeEvent and FOnClosed runs just as for the
      // window's own close button.
      QObject::connect(close, &QShortcut::activated, this, [this] { this->close(); });
    }
    // Without a handler the window refuses drops and has no Ctrl+O; only the closing keys are set
    // up.
    if (!FOnOpenFile) return;
    setAcceptDrops(true);
    auto* open = new QShortcut(QKeySequence::Open, this);
    QObject::connect(open, &QShortcut::activated, this, [this] { ChooseFile(); });
  }

  bool TakesFiles() const { return bool(FOnOpenFile); }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override {
    // A drag without a local file is left unaccepted, so the pointer shows that it cannot be
    // dropped here.
    if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
  }
  void dropEvent(QDropEvent* event) override {
    const QString file = DroppedFile(event->mimeData());
    if (file.isEmpty()) return;
    event->acceptProposedAction();
    Open(file);
  }
  void resizeEvent(QResizeEvent* event) override {
    FForm.SetClientSize(event->size().width(), event->size().height());
  }
  void closeEvent(QCloseEvent* event) override {
    // Accepting hides the window but does not delete it, as WA_DeleteOnClose is not set on it: the
    // TQtFormView that made it does that.
    event->accept();
    if (FOnClosed) FOnClosed();
  }
  // A button in a plain window takes Space but not Enter; the key comes here
  // unused, and presses the focused button as Space would.
  void keyPressEvent(QKeyEvent* event) override {
    // Key_Return is the main key, Key_Enter the one on the keypad.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    // Auto-repeat is left out, so holding Enter down presses the button once and not over and
    // over.
    if (enter && button && button->isEnabled() && !event->isAutoRepeat()) {
      button->animateClick();
      return;
    }
    QWidget::keyPressEvent(event);
  }
  // What the window does beyond its buttons, with the keys that do it.
  void contextMenuEvent(QContextMenuEvent* event) override {
    // popup() returns at once, so the menu must outlive this call: it lives on the heap and
    // deletes itself when closed.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (FOnOpenFile) {
      QAction* open = menu->addAction(QStringLiteral("Open a picture..."), this,
                                      [this] { ChooseFile(); });
      open->setShortcut(QKeySequence::Open);
      // Disabled, as it is a hint to read and not a command.
      menu->addAction(QStringLiteral("(or drop a picture file onto the window)"))->setEnabled(false);
      menu->addSeparator();
    }
    QAction* close = menu->addAction(QStringLiteral("Close"), this, [this] { this->close(); });
    close->setShortcuts(CloseKeys());
    menu->popup(event->globalPos());
  }

 private:
  // A window-modal dialog that does not block the loop: the timers go on.
  void ChooseFile() {
    auto* dialog = new QFileDialog(this, QStringLiteral("Open a picture"), QString(),
                                   QStringLiteral("Pictures (*.png *.jpg *.jpeg *.gif *.webp *.bmp);;"
                                                  "All files (*)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    QObject::connect(dialog, &QFileDialog::fileSelected, this,
                     [this](const QString& file) { Open(file); });
    dialog->open();
  }
  // File names go on in the system's own encoding, as the file system has them.
  void Open(const QString& file) { FOnOpenFile(QFile::encodeName(file).toStdString()); }

  // Held by reference and used on every resize, so the form must outlive the window.
  TForm& FForm;
  std::function<void()> FOnClosed;
  // Empty when the window takes no files. Open calls it without a test, so the shortcut, the drops
  // and the menu entry that lead there are each set up only when it is set.
  std::function<void(const std::string&)> FOnOpenFile;
};

}  // namespace

TQtFormView::TQtFormView(TForm& form, std::function<void()> onClosed,
                         std::function<void(const std::string&)> onOpenFile) {
  auto* window = new TFormWindow(form, std::move(onClosed), std::move(onOpenFile));
  FWindow = window;
  // Must be known before RealiseChildren runs, as CreateWidget reads it to decide on the tooltips.
  FTakesFiles = window->TakesFiles();
  window->setWindowTitle(QString::fromStdString(form.Caption));
  window->setFont(ToQFont(EffectiveFont(&form)));
  SetGround(window, form.Color);
  window->resize(form.ClientWidth(), form.ClientHeight());
  // The size test breaks the circle: a resize by the user reaches the form, whose hook then finds
  // the window already at that size and does nothing. The guarded pointer covers a form that
  // changes after its window is gone.
  form.OnViewChanged = [w = FWindow](TControl* c) {
    if (w && w->size() != QSize(c->Width(), c->Height())) w->resize(c->Width(), c->Height());
  };
  RealiseChildren(form, window);
  std::vector<QWidget*> chain;
  // Done once all the widgets exist. Each call links one neighbour to the next, so a chain of A,
  // B, C takes the calls (A, B) and (B, C); a chain of none or one needs no call.
  ChainTabOrder(form, chain);
  for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// The form may be gone already: only the widgets are released. The controls'
// hooks hold guarded pointers and do nothing once their widgets are deleted.
TQtFormView::~TQtFormView() { delete FWindow.data(); }

void TQtFormView::RefreshPictures() {
  // update() only queues a paint, so several refreshes before the next one cost a single repaint.
  for (const auto& view : FViews)
    if (view) view->update();
}

void TQtFormView::RealiseChildren(TWinControl& parent, QWidget* parentWidget) {
  for (TControl* c : parent.Controls()) {
    QWidget* widget = CreateWidget(*c, parentWidget);
    // A control of an unknown kind gets no widget, and its children are then left out too, having
    // no parent widget to sit in.
    if (!widget) continue;
    FWidgets.emplace_back(c, widget);
    Follow(*c, widget);
    if (auto* inner = dynamic_cast<TWinControl*>(c)) RealiseChildren(*inner, widget);
  }
}

// Picks the widget by the control's dynamic type; the first match wins. The bare TWinControl test
// stands last as the catch-all for containers, since it would also take the more special kinds
// derived from it. Returns null for anything else. The parent widget owns the result.
QWidget* TQtFormView::CreateWidget(TControl& control, QWidget* parentWidget) {
  QWidget* widget = nullptr;
  if (auto* button = dynamic_cast<TButton*>(&control)) {
    auto* push = new QPushButton(QString::fromStdString(button->Caption), parentWidget);
    QObject::connect(push, &QPushButton::clicked, push, [this, button] {
      button->Click();
      RefreshPictures();
    });
    widget = push;
  } else if (auto* panel = dynamic_cast<TPanel*>(&control)) {
    auto* frame = new QFrame(parentWidget);
    const bool lowered = panel->BevelOuter == TBevelCut::bvLowered;
    if (panel->BevelOuter != TBevelCut::bvNone)
      frame->setFrameStyle(QFrame::Panel | (lowered ? QFrame::Sunken : QFrame::Raised));
    SetGround(frame, EffectiveColor(panel));
    widget = frame;
  } else if (auto* box = dynamic_cast<TPaintBox*>(&control)) {
    // The surface is asked for at each paint and not kept, so the view follows the box when its
    // surface changes size.
    auto* view = new TQtBitmapView([box] { return &box->Surface(); }, parentWidget);
    if (FTakesFiles)
      view->setToolTip(QStringLiteral("Drop a picture file here, or press Ctrl+O to open one.\n"
                                      "Esc closes the window; the right mouse button shows more."));
    FViews.emplace_back(view);
    widget = view;
  } else if (auto* image = dynamic_cast<TImage*>(&control)) {
    auto* view = new TQtBitmapView(
        [image] { return dynamic_cast<const TBitmap*>(image->Picture().Graphic()); },
        parentWidget);
    FViews.emplace_back(view);
    widget = view;
  } else if (dynamic_cast<TWinControl*>(&control)) {
    widget = new QWidget(parentWidget);
  }
  if (widget) widget->setFont(ToQFont(EffectiveFont(&control)));
  return widget;
}

// Places the widget at once, then leaves the same function as the control's hook, so the first
// placing and later changes cannot differ. The bounds are passed on unchanged, relative to the
// parent on both sides.
void TQtFormView::Follow(TControl& control, QWidget* widget) {
  auto place = [w = QPointer<QWidget>(widget)](TControl* c) {
    if (!w) return;
    w->setGeometry(c->Left(), c->Top(), c->Width(), c->Height());
    w->setVisible(c->Visible());
  };
  place(&control);
  control.OnViewChanged = place;
}

// Appends the focusable widgets below parent in tab order, each container's own widget ahead of
// its children.
void TQtFormView::ChainTabOrder(const TWinControl& parent, std::vector<QWidget*>& chain) const {
  std::vector<const TWinControl*> children;
  for (const TControl* c : parent.Controls())
    if (auto* w = dynamic_cast<const TWinControl*>(c)) children.push_back(w);
  // Stable, so equal TabOrder values keep the order of Controls(): A, B, C with 2, 0, 0 come out
  // as B, C, A.
  std::stable_sort(children.begin(), children.end(),
                   [](const TWinControl* a, const TWinControl* b) { return a->TabOrder < b->TabOrder; });
  for (const TWinControl* child : children) {
    // A widget that takes no focus, such as a panel's frame, is skipped itself, but the call below
    // still visits its children.
    for (const auto& [control, widget] : FWidgets)
      if (control == child && widget->focusPolicy() != Qt::NoFocus) chain.push_back(widget);
    ChainTabOrder(*child, chain);
  }
}

}  // namespace quendle
