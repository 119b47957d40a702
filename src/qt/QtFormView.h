#pragma once
// One form realised as real widgets: a top-level window with the form's
// caption and client size, a lowered frame per panel, a push button per
// button, and a bitmap view per paint box or image. Each widget follows its
// control's bounds and visibility; resizing the window resizes the form,
// whose alignment then places the controls again. Esc, Ctrl+W and Ctrl+Q close
// the window, Enter (like Space) presses the focused button, and the window's
// context menu lists what it does beyond its buttons.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "quendle/surface/object/Controls.h"

namespace quendle {

class TQtBitmapView;

class TQtFormView {
 public:
  // onClosed runs when the user closes the window. With onOpenFile, the window
  // takes a file dropped onto it, and Ctrl+O opens a file dialog; either way
  // onOpenFile gets the file's name. A paint box's tooltip then tells so. The view must be freed before the form:
  // its widgets read the form's controls when they paint.
  TQtFormView(TForm& form, std::function<void()> onClosed,
              std::function<void(const std::string&)> onOpenFile = {});
  ~TQtFormView();
  TQtFormView(const TQtFormView&) = delete;
  TQtFormView& operator=(const TQtFormView&) = delete;

  QWidget* Window() const { return FWindow; }
  // Repaints every bitmap view from its bitmap (after a timer event or a click).
  void RefreshPictures();

 private:
  void RealiseChildren(TWinControl& parent, QWidget* parentWidget);
  QWidget* CreateWidget(TControl& control, QWidget* parentWidget);
  void Follow(TControl& control, QWidget* widget);
  void ChainTabOrder(const TWinControl& parent, std::vector<QWidget*>& chain) const;

  QPointer<QWidget> FWindow;
  bool FTakesFiles = false;  // a paint box's view then tells how to give it one
  std::vector<QPointer<TQtBitmapView>> FViews;
  std::vector<std::pair<const TControl*, QWidget*>> FWidgets;
};

}  // namespace quendle
