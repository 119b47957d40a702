#pragma once
// The viewer's window: the pictures one after another in a QuendleWidget, a
// transition of the component between each pair, the keys and clicks of an
// image viewer, a short notice for a picture that cannot be read, and files
// or folders dropped on it.
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "PictureCache.h"
#include "ShowNavigator.h"
#include "PictureInfo.h"
#include "ShowPicture.h"
#include "ZoomView.h"
#include "showengine/PictureListing.h"
#include "showengine/ShowPlan.h"
#include "quendle/qt/QuendleWidget.h"

struct TViewerOptions {
  std::vector<std::string> Pictures;  // in show order
  TListingRules Listing;              // for pictures dropped on the window
  TShowSettings Show;
  int HoldMs = 2500;
  TShowFit Fit;
  bool Fullscreen = false;
  bool Loop = false;
};

class TShowWindow : public QWidget {
 public:
  explicit TShowWindow(const TViewerOptions& options);
  ~TShowWindow() override;

  // Shows these pictures from the first one on, as if the viewer had been
  // started with them.
  void Open(std::vector<std::string> pictures);

  // F: full screen, or back to the window it was.
  void ToggleFullScreen();
  // P: pauses or resumes the automatic advance, with a notice.
  void TogglePause();
  // [ and ]: a shorter or longer hold, with a notice.
  void ChangeHold(bool shorter);
  int HoldMs() const { return FHold.interval(); }
  // The picture on screen zoomed, panned or turned; plain when shown as the
  // show shows it.
  const TViewTransform& ViewTransform() const { return FZoom->Transform(); }

  const TShowNavigator& Navigator() const { return FNav; }
  QuendleWidget& View() { return *FView; }
  const std::vector<std::string>& Pictures() const { return FFiles; }
  QString Notice() const;
  // I: the information overlay's text, empty while it is hidden.
  QString Info() const;
  // Pictures the cache holds (ready or being prepared).
  std::size_t PicturesHeld() const { return FCache->Held(); }
  // The picture made ready for the file at index, or none while it is not.
  std::shared_ptr<const TPreparedPicture> Prepared(std::size_t index) const {
    return FCache->Get(FFiles[index]);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void Command(TShowCommand command);
  void Begin(TShowMove move);
  void TransitionEnded();
  // A running transition ends at once on its target.
  void StopTransition();
  void ShowCurrent();
  void PictureReady(const std::string& file);
  // A picture that cannot be read leaves the show, with a notice.
  // wasTarget: the picture was the target of the move being begun, which
  // then goes past it the same way.
  void Skip(std::size_t index, const std::string& error, bool wasTarget);
  void WantNeighbours();
  void UpdateTitle();
  void UpdateInfo();
  void ShowNotice(const QString& text);
  void LeaveFullScreen();
  void FitToWindow();
  // Zoom, pan and turns of the picture on screen. Changing the view first ends
  // a running transition; a view that is not plain pauses the show.
  bool ChangeView(const std::function<void(TViewTransform&, const TViewSizes&)>& change);
  void ZoomAt(double factor, QPointF at);
  void ResetView();
  bool Zoomed() const { return !FZoom->Transform().Plain(); }
  // Sizes the window to the first picture, centred on the screen.
  void PlaceFirstWindow(const std::string& firstPicture);
  const TTransition& NextTransition();
  // The effects draw their random numbers from the program-wide generator on
  // their first tick. The show keeps its own run of it, begun at 0 as
  // quendle slideshow begins it, so that the window plays the transitions the
  // slideshow writes whatever else used the generator in between.
  void StartEffect(int code);
  void KeepShowSeed();

  TViewerOptions FOptions;
  std::vector<std::string> FFiles;
  TShowNavigator FNav;
  QuendleWidget* FView;
  TZoomView* FZoom;
  QPointF FDragFrom;  // where a drag of the zoomed picture last stood
  bool FDragging = false;
  QLabel* FNoticeLabel;
  QLabel* FInfoLabel;
  std::string FInfoFile;  // the file FInfo tells of
  TPictureInfo FInfo;
  QTimer FHold, FNoticeTimer;
  std::unique_ptr<TPictureCache> FCache;
  std::vector<TTransition> FPlan;
  std::size_t FTransitionCount = 0;
  std::uint32_t FShowSeed = 0;  // the generator where the show left it
  int FWidth = 0, FHeight = 0;  // the pictures' size: the view's, in device pixels
  // What the view shows when no transition runs: that picture, at that size.
  std::shared_ptr<const TPreparedPicture> FOnScreen;
  std::optional<TShowMove> FPending;  // waits for its picture
  std::optional<TShowMove> FRunning;
  TShowCommand FLastCommand = TShowCommand::Next;
  int FWheel = 0;  // the wheel's turn not yet a whole notch
  QRect FNormalGeometry;  // the window's place before it went full screen
};
