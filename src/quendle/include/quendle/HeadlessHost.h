#pragma once
// One component hosted without a window: a black form, the box in it painted
// (so its canvas carries the box's black brush and its font), and a hidden,
// automatically sized picture control bound to the box. Runners, tests,
// benchmarks and fuzz targets play their effects in it. It installs no
// scheduler: a caller drives the box's timer with a clock of its own, or calls
// the frame driver directly.
#include <memory>
#include <string>

#include "quendle/Quendle.h"
#include "quendle/Export.h"

namespace quendle {

class IDrawObserver;

class QUENDLE_EXPORT THeadlessHost {
 public:
  // The form's client area; the box keeps the component's own size until
  // SetBoxSize.
  explicit THeadlessHost(int formWidth = 100, int formHeight = 100);
  ~THeadlessHost();
  THeadlessHost(const THeadlessHost&) = delete;
  THeadlessHost& operator=(const THeadlessHost&) = delete;

  TForm& Form() const { return *FForm; }
  TQuendle& Box() const { return *FBox; }
  // The picture control last bound by BindPicture, or none.
  TImage* Picture() const { return FPicture; }

  // Sizes the box and paints it, as a host's window does when it resizes.
  void SetBoxSize(int width, int height);
  // Binds a new picture control holding bitmap (reported to observer, if any,
  // as "picture") and frees the one bound before.
  TImage& BindPicture(std::unique_ptr<TBitmap> bitmap, IDrawObserver* observer = nullptr);

 private:
  std::unique_ptr<TForm> FForm;
  TQuendle* FBox;
  TImage* FPicture = nullptr;
};

}  // namespace quendle
