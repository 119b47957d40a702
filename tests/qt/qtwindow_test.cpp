// The demonstration window in real widgets (Qt's offscreen platform): layout,
// captions and fonts of the buttons, a click that draws in the component as
// the window shows it, resizing, the error box, closing, the keys, and the
// context menu and tooltip that tell about opening pictures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QFrame>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <memory>

#include "EventLoopWait.h"
#include "demo/FormDescription.h"
#include "demo/PictureFile.h"
#include "demo/Unit1.h"
#include "quendle/qt/QtBackend.h"
#include "quendle/qt/QtBitmapView.h"

namespace {

// Owned by QtEnvironment and null outside its SetUp and TearDown; the tests borrow it and must not
// delete it.
TQtBackend* gBackend = nullptr;

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // An empty variable counts as unset, while a platform chosen by the caller is kept. This has
    // to come before the backend is made, because Qt reads the variable when its application
    // object starts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because a Qt application object requires argc and argv to stay valid for as long as
    // it lives, well past this call.
    static int argc = 1;
    static char name[] = "quendle_qt_tests";
    static char* argv[] = {name, nullptr};
    gBackend = new TQtBackend(argc, argv);
  }
  void TearDown() override {
    delete gBackend;
    gBackend = nullptr;
  }
};

// The initializer runs before main, so the environment is registered by the time the tests start.
// googletest takes ownership of the object and deletes it; the pointer merely gives the
// registration a place to happen.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Counts just the boxes on screen: one that is closed but not yet destroyed is left out. The
// pointers are borrowed and may dangle once a box is closed.
std::vector<QMessageBox*> OpenMessageBoxes() {
  std::vector<QMessageBox*> boxes;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) boxes.push_back(box);
  return boxes;
}

// Gives each test a fresh form, shown through the shared backend, and finds the real window behind
// it. The helpers look at that window from outside, so a test can compare what Qt displays with
// what the form's controls hold.
class QtWindowTest : public ::testing::Test {
 public:
  void SetUp() override {
    Form = std::make_unique<TForm1>(nullptr);
    gBackend->Show(Form.get());
    // The window is recognised by its title, and the last match wins, so no visible "Form1" may be
    // left over from an earlier test.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle() == "Form1") Window = w;
    ASSERT_NE(Window, nullptr);
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    // A box left open would be counted by the next test. OpenMessageBoxes returns a list of its
    // own, so deleting while looping over it does no harm.
    for (QMessageBox* box : OpenMessageBoxes()) delete box;
    // The backend is handed the form's address here, so the form has to be alive still; it is
    // freed afterwards.
    gBackend->Close(Form.get());
    Form.reset();
  }

  // Matches the whole caption; null when no button has it.
  QPushButton* Button(const QString& caption) const {
    for (QPushButton* b : Window->findChildren<QPushButton*>())
      if (b->text() == caption) return b;
    return nullptr;
  }
  // The component's area as the window shows it.
  QImage ComponentGrab() const {
    const TQuendle& q = *Form->Quendle;
    return Window->grab(QRect(q.Left(), q.Top(), q.Width(), q.Height())).toImage();
  }
  // The size check comes first and keeps the pixel loops inside both images. QImage::pixel returns
  // 0xAARRGGBB and the surface holds plain 0xRRGGBB, so the alpha byte is masked off before
  // comparing.
  bool GrabMatchesSurface() {
    const QImage shown = ComponentGrab();
    const TBitmap& surface = Form->Quendle->Surface();
    if (shown.width() != surface.Width() || shown.height() != surface.Height()) return false;
    for (int y = 0; y < surface.Height(); ++y)
      for (int x = 0; x < surface.Width(); ++x)
        if ((shown.pixel(x, y) & 0xFFFFFF) != surface.Row(y)[x]) return false;
    return true;
  }

  // The view that shows the component (the hidden picture has one too).
  TQtBitmapView* ComponentView() const {
    // The view is told apart by its place and size, so it is found only while its geometry agrees
    // with the component's current bounds.
    const TQuendle& q = *Form->Quendle;
    for (QWidget* w : Window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (auto* view = dynamic_cast<TQtBitmapView*>(w))
        if (view->geometry() == QRect(q.Left(), q.Top(), q.Width(), q.Height())) return view;
    return nullptr;
  }
  // The menu that a right click over the widget opens; none if no menu opens.
  QMenu* ContextMenuOver(QWidget* widget) const {
    const QPoint at = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    // sendEvent delivers at once, and the popup is looked up right after it. That works for a menu
    // that pops up and returns; one run with exec() would hold this call until it closed.
    QCoreApplication::sendEvent(widget, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }
  static QAction* ActionNamed(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
      if (a->text() == text) return a;
    return nullptr;
  }

  // Owns the form; Window below is borrowed and must not be used once the form has been closed and
  // freed in TearDown.
  std::unique_ptr<TForm1> Form;
  QWidget* Window = nullptr;
};

}  // namespace

TEST_F(QtWindowTest, WindowShowsTheStoredLayout) {
  // The width is the panel's 249 plus the component's 283.
  EXPECT_EQ(Window->size(), QSize(532, 230)) << "the client area, whatever the frame";
  const QList<QPushButton*> buttons = Window->findChildren<QPushButton*>();
  // Fatal, because front() below needs a button to exist.
  ASSERT_EQ(buttons.size(), 20);
  auto* panel = qobject_cast<QFrame*>(buttons.front()->parentWidget());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->geometry(), QRect(0, 0, 249, 230));
  EXPECT_EQ(panel->frameShadow(), QFrame::Sunken);
  for (QPushButton* b : buttons) {
    // The caption doubles as the key by which the form's control is found, so a button whose
    // caption differs from its control's name would break this lookup.
    const TButton* control = FindOwned<TButton>(*Form, b->text().toStdString());
    SCOPED_TRACE(control->Name);
    EXPECT_EQ(b->parentWidget(), panel);
    EXPECT_EQ(b->geometry(), QRect(control->Left(), control->Top(), 75, 25));
    EXPECT_EQ(b->font().bold(), control->Name == "Sample");
    EXPECT_EQ(b->font().pixelSize(), 15);
    EXPECT_TRUE(b->isVisible());
  }
  // Tab moves through the buttons in their tab order.
  std::vector<int> order;
  // Qt's focus chain is a ring through all kinds of widgets, so the inner loop skips whatever is
  // not a button. Twenty steps from WheelIn must give 0, 1, 2 up to 19, which also requires
  // WheelIn to have tab order 0 and no button to turn up twice.
  QWidget* w = Button("WheelIn");
  for (int i = 0; i < 20 && w; ++i) {
    order.push_back(FindOwned<TButton>(*Form, qobject_cast<QPushButton*>(w)->text().toStdString())->TabOrder);
    do w = w->nextInFocusChain(); while (w && !qobject_cast<QPushButton*>(w));
  }
  std::vector<int> expected(20);
  for (int i = 0; i < 20; ++i) expected[std::size_t(i)] = i;
  EXPECT_EQ(order, expected);
  // The component's area starts black and shows its surface pixel for pixel.
  EXPECT_EQ(ComponentGrab().size(), QSize(283, 230));
  EXPECT_EQ(ComponentGrab().pixel(100, 100) & 0xFFFFFF, 0u);
  EXPECT_TRUE(GrabMatchesSurface());
}

TEST_F(QtWindowTest, ClickedEffectDrawsInTheWindow) {
  // Taken before the click, so that the later inequality proves the effect left something on
  // screen.
  const QImage before = ComponentGrab();
  ASSERT_NE(Button("ZoomIn"), nullptr);
  Button("ZoomIn")->click();
  EXPECT_EQ(Form->Quendle->Effect(), kZoomIn);
  // The effect runs on the window's timer; its end adds one to the show's index.
  ASSERT_TRUE(WaitUntil([&] { return Form->Quendle->Effect() == kIdle; }));
  // Delivers what the last timer step may have queued before the window is compared with the
  // surface.
  QCoreApplication::processEvents();
  EXPECT_NE(ComponentGrab(), before);
  EXPECT_TRUE(GrabMatchesSurface()) << "one component pixel is one window pixel";
}

TEST_F(QtWindowTest, ResizingKeepsThePanelWidthAndGivesTheRestToTheComponent) {
  // The new width is split as 249 for the panel and 700 - 249 = 451 for the component. The wait
  // lets the resize reach the form through the event loop.
  Window->resize(700, 400);
  ASSERT_TRUE(WaitUntil([&] { return Form->ClientWidth() == 700; }));
  EXPECT_EQ(Form->Panel1->Width(), 249);
  EXPECT_EQ(Form->Quendle->Width(), 451);
  EXPECT_EQ(Form->Quendle->Height(), 400);
  auto* view = Window->findChild<TQtBitmapView*>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->geometry(), QRect(249, 0, 451, 400));
  // A size set on the form moves the window too.
  Form->SetClientSize(532, 230);
  // Checked without running the event loop: the window must have its new size when SetClientSize
  // returns.
  EXPECT_EQ(Window->size(), QSize(532, 230));
}

TEST_F(QtWindowTest, ErrorBoxesOfTheSameMessageDoNotStack) {
  // The current directory belongs to the whole process. It is restored before the first assertion,
  // since a failing ASSERT leaves the test at once and would strand later tests in the empty
  // directory.
  const auto previous = std::filesystem::current_path();
  const auto empty = std::filesystem::path(::testing::TempDir()) / "qt_window_no_pictures";
  std::filesystem::create_directories(empty);
  std::filesystem::current_path(empty);
  Button("Sample")->click();  // goodnews.bmp is missing here
  // The second click happens with the first box still open, so showing an error must not block
  // until the box is closed.
  Button("Sample")->click();
  std::filesystem::current_path(previous);

  std::vector<QMessageBox*> boxes = OpenMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->text().toStdString(), "ﾌｧｲﾙ goodnews.bmp は開けません");
  // A different text is not held back: one box becomes two.
  gBackend->ShowError("another message");
  EXPECT_EQ(OpenMessageBoxes().size(), 2u);
  // Once the box is closed, the same message opens a box again.
  boxes[0]->close();
  // Two boxes go down to one, "another message"; the repeated text then brings the count back to
  // two.
  ASSERT_TRUE(WaitUntil([] { return OpenMessageBoxes().size() == 1; }));
  gBackend->ShowError("ﾌｧｲﾙ goodnews.bmp は開けません");
  EXPECT_EQ(OpenMessageBoxes().size(), 2u);
}

TEST(QtRun, ClosingTheWindowEndsTheLoop) {
  auto form = std::make_unique<TForm1>(nullptr);
  // Queued before Run, so it fires inside Run's own event loop. The window must be visible by
  // then: if the timer found none to close, nothing here would end the loop.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle() == "Form1") w->close();
  });
  gBackend->Run(form.get());  // returns once the window is closed
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
              std::none_of(QApplication::topLevelWidgets().begin(),
                           QApplication::topLevelWidgets().end(),
                           [](QWidget* w) { return w->isVisible() && w->windowTitle() == "Form1"; }));
}

// A backend that ends while a window's timers live stops and lets go of them:
// they go back to the backend installed before it, and the window may be
// freed afterwards.
TEST(QtSchedulerLifetime, EndedBackendHandsItsTimersBackAndTheFormOutlivesIt) {
  static int argc = 1;
  static char name[] = "second";
  static char* argv[] = {name, nullptr};
  auto second = std::make_unique<TQtBackend>(argc, argv);
  auto form = std::make_unique<TForm1>(nullptr);
  second->Show(form.get());
  int ends = 0;
  // The handler holds a reference to the counter, which therefore has to outlive the last effect.
  form->Quendle->SetOnEffectEnd([&](TObject*) { ++ends; });
  form->Quendle->SetStep(1);
  form->Quendle->Pause();
  ASSERT_TRUE(WaitUntil([&] { return ends == 1; }));
  // Left to scope exit, the form would go first, being declared later. The explicit reset forces
  // the opposite order, which is the one under test.
  second.reset();
  Application->SetBackend(gBackend);
  // A backend is its own scheduler, so the two pointers compare equal.
  EXPECT_EQ(Application->Scheduler(), gBackend);
  form->Quendle->Pause();  // now on the first backend's timers
  // The count going from 1 to 2 shows that the form's timer still fires although the backend it
  // began on is gone.
  EXPECT_TRUE(WaitUntil([&] { return ends == 2; }));
  form.reset();
}

namespace {

// Name becomes part of the test's name, so it must be unique within its suite and hold only
// letters, digits and underscores.
struct TKeyCase {
  std::string Name;
  int Key;
  Qt::KeyboardModifiers Modifiers;
};
// googletest finds this by argument-dependent lookup; without it a failure would print the struct
// as raw bytes.
void PrintTo(const TKeyCase& c, std::ostream* os) { *os << c.Name; }
std::string KeyCaseName(const testing::TestParamInfo<TKeyCase>& c) { return c.param.Name; }

// Two types because parameters are attached to a suite: each has its own list of keys.
// WithParamInterface adds the parameter to a fixture that already derives from testing::Test.
class QtCloseKeyTest : public QtWindowTest, public testing::WithParamInterface<TKeyCase> {};
class QtPressKeyTest : public QtWindowTest, public testing::WithParamInterface<TKeyCase> {};

}  // namespace

// Whichever button has the focus, the key closes the window.
TEST_P(QtCloseKeyTest, KeyClosesTheWindow) {
  Window->activateWindow();
  // Keyboard focus and window shortcuts need an active window, so a key sent earlier could go
  // unnoticed.
  ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
  Button("SpotIn")->setFocus();
  // The key goes to the button, not the window, so a button that swallowed it would fail the test.
  QTest::keyClick(Button("SpotIn"), Qt::Key(GetParam().Key), GetParam().Modifiers);
  EXPECT_FALSE(Window->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Qt, QtCloseKeyTest,
                         testing::Values(TKeyCase{"Esc", Qt::Key_Escape, Qt::NoModifier},
                                         TKeyCase{"CtrlW", Qt::Key_W, Qt::ControlModifier},
                                         TKeyCase{"CtrlQ", Qt::Key_Q, Qt::ControlModifier}),
                         KeyCaseName);

TEST_P(QtPressKeyTest, KeyPressesTheFocusedButton) {
  Window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
  QPushButton* zoomIn = Button("ZoomIn");
  zoomIn->setFocus();
  // Makes sure that the effect seen below was started by the key.
  ASSERT_EQ(Form->Quendle->Effect(), kIdle);
  QTest::keyClick(zoomIn, Qt::Key(GetParam().Key), GetParam().Modifiers);
  // Polled, so that a press which takes effect only later in the event loop counts too.
  ASSERT_TRUE(WaitUntil([&] { return Form->Quendle->Effect() == kZoomIn; }));
  EXPECT_EQ(Form->Quendle->Step(), 30) << "the button's own settings";
  EXPECT_TRUE(Window->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Qt, QtPressKeyTest,
                         testing::Values(TKeyCase{"Return", Qt::Key_Return, Qt::NoModifier},
                                         TKeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier},
                                         TKeyCase{"Space", Qt::Key_Space, Qt::NoModifier}),
                         KeyCaseName);

TEST_F(QtWindowTest, ContextMenuOverAButtonOffersClosingWithItsKeys) {
  QMenu* menu = ContextMenuOver(Button("WheelIn"));
  ASSERT_NE(menu, nullptr);
  QAction* close = ActionNamed(menu, "Close");
  ASSERT_NE(close, nullptr);
  // List equality includes the order: Esc comes first, as the action's primary shortcut.
  EXPECT_EQ(close->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::Key_Escape),
                                                      QKeySequence(Qt::CTRL | Qt::Key_W),
                                                      QKeySequence(Qt::CTRL | Qt::Key_Q)}));
  // No open-file handler is set in this fixture; QtOpenFileTest sets one and expects the entry.
  EXPECT_EQ(ActionNamed(menu, "Open a picture..."), nullptr) << "this window takes no files";
  close->trigger();
  EXPECT_FALSE(Window->isVisible());
}

TEST_F(QtWindowTest, NoTooltipWhereNoFileCanBeOpened) {
  ASSERT_NE(ComponentView(), nullptr);
  EXPECT_TRUE(ComponentView()->toolTip().isEmpty());
}

namespace {

// A window that takes picture files, as Project1 sets it up.
class QtOpenFileTest : public QtWindowTest {
 public:
  void SetUp() override {
    // Set before the base SetUp shows the window, so the window is built with opening files turned
    // on. Form is still null here, which is fine: the handler reads it when a file is opened, not
    // now.
    gBackend->SetOnOpenFile([this](TForm*, const std::string& fileName) {
      OpenPictureFile(*Form->Quendle, *Form->Image1, fileName);
    });
    QtWindowTest::SetUp();
    // Per process: CTest runs this fixture's tests in parallel processes.
    Dir = std::filesystem::path(::testing::TempDir()) /
          ("qt_open_file-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Dir);
    // 31 x 17 differs from the stored picture, which is 120 wide, so a successful load shows in
    // the size alone.
    QImage picture(31, 17, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    ASSERT_TRUE(picture.save(QString::fromStdString((Dir / "p.png").string())));
    std::ofstream(Dir / "bad.png") << "no picture";
  }
  void TearDown() override {
    // The window goes first, then the handler. The handler captures this fixture and the backend
    // outlives it, so leaving it set would keep a dangling pointer and give later windows the file
    // entries they must not have.
    QtWindowTest::TearDown();
    gBackend->SetOnOpenFile({});
    std::filesystem::remove_all(Dir);
  }

  // Drags the file over the window and drops it; whether the window took it.
  bool Drop(const std::filesystem::path& file) {
    // Both events merely point at this data; it stays valid because they are delivered before the
    // function returns.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
    // x = 300 lies right of the 249-pixel panel, over the component, though the event is sent to
    // the window itself.
    QDragEnterEvent enter(QPoint(300, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Window, &enter);
    // A refused drag gets no drop, just as in a real drag.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(300, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Window, &drop);
    return drop.isAccepted();
  }

  std::filesystem::path Dir;
};

}  // namespace

TEST_F(QtOpenFileTest, DroppedPictureBecomesImage1) {
  ASSERT_TRUE(Drop(Dir / "p.png"));
  EXPECT_EQ(Form->Image1->Width(), 31);
  EXPECT_EQ(Form->Image1->Height(), 17);
  const auto* bitmap = dynamic_cast<const TBitmap*>(Form->Image1->Picture().Graphic());
  ASSERT_NE(bitmap, nullptr);
  // The last pixel of the last row: column 30 of 31, row 16 of 17.
  EXPECT_EQ(bitmap->Row(16)[30], RGBColor(10, 200, 30));
  EXPECT_TRUE(OpenMessageBoxes().empty());
}

TEST_F(QtOpenFileTest, UnreadableDropShowsAnErrorAndKeepsThePicture) {
  // Kept for its address only: the same pointer afterwards means that the graphic was not
  // replaced.
  const TGraphic* kept = Form->Image1->Picture().Graphic();
  // The window accepts the drop even though the file cannot be read; the failure is told in a box
  // instead.
  ASSERT_TRUE(Drop(Dir / "bad.png"));
  EXPECT_EQ(Form->Image1->Picture().Graphic(), kept);
  EXPECT_EQ(Form->Image1->Width(), 120);
  const std::vector<QMessageBox*> boxes = OpenMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // rfind with position 0 is a test for a prefix, so the message may go on after the path.
  EXPECT_EQ(boxes[0]->text().toStdString().rfind("cannot read picture " + (Dir / "bad.png").string(), 0), 0u)
      << boxes[0]->text().toStdString();
}

TEST_F(QtOpenFileTest, CtrlOOpensAFileDialogWhoseChoiceIsLoaded) {
  QShortcut* open = nullptr;
  for (QShortcut* s : Window->findChildren<QShortcut*>())
    if (s->key() == QKeySequence(QKeySequence::Open)) open = s;
  ASSERT_NE(open, nullptr) << "Ctrl+O";
  // Emits the signal instead of typing the key, so the test does not depend on the window being
  // active.
  emit open->activated();
  QFileDialog* dialog = nullptr;
  // The assignment inside the condition keeps the dialog that was found for use after the wait.
  ASSERT_TRUE(WaitUntil([&] { return (dialog = Window->findChild<QFileDialog*>()) != nullptr; }));
  dialog->selectFile(QString::fromStdString((Dir / "p.png").string()));
  static_cast<QDialog*>(dialog)->accept();  // QFileDialog keeps its override protected
  // Looked at straight after accept(), so the chosen file must be loaded before that call returns.
  EXPECT_EQ(Form->Image1->Width(), 31);
  EXPECT_EQ(Form->Image1->Height(), 17);
}

TEST_F(QtOpenFileTest, ContextMenuTellsAboutCtrlOAndDroppingAndOpensTheDialog) {
  ASSERT_NE(ComponentView(), nullptr);
  QMenu* menu = ContextMenuOver(ComponentView());
  ASSERT_NE(menu, nullptr);
  QAction* open = ActionNamed(menu, "Open a picture...");
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->shortcut(), QKeySequence(QKeySequence::Open));
  QAction* hint = ActionNamed(menu, "(or drop a picture file onto the window)");
  ASSERT_NE(hint, nullptr);
  // The hint is plain text in the menu, so it must not be selectable.
  EXPECT_FALSE(hint->isEnabled());
  EXPECT_NE(ActionNamed(menu, "Close"), nullptr);
  // The menu entry has to lead to the same kind of dialog as the shortcut does.
  open->trigger();
  EXPECT_TRUE(WaitUntil([&] { return Window->findChild<QFileDialog*>() != nullptr; }));
}

TEST_F(QtOpenFileTest, TheComponentsTooltipTellsAboutDroppingAndCtrlO) {
  ASSERT_NE(ComponentView(), nullptr);
  const QString tip = ComponentView()->toolTip();
  // Looks for phrases only, so the rest of the wording may change freely.
  EXPECT_TRUE(tip.contains("Drop a picture file here")) << tip.toStdString();
  EXPECT_TRUE(tip.contains("Ctrl+O")) << tip.toStdString();
}
