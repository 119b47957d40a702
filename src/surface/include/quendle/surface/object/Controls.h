#pragma once
// Components and controls: the owner tree (an owned component is freed with its
// owner), the control hierarchy with alignment, and the paint box and image
// controls that the component and the window use. No toolkit inside: a window
// backend realises these objects as real widgets, a headless host as themselves.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quendle/surface/raster/Bitmap.h"
#include "quendle/surface/raster/Canvas.h"
#include "quendle/surface/raster/Color.h"
#include "quendle/surface/Export.h"

namespace quendle {

class QUENDLE_SURFACE_EXPORT TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;

enum class TOperation { opInsert, opRemove };

class QUENDLE_SURFACE_EXPORT TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return FOwner; }
  const std::vector<TComponent*>& Components() const { return FComponents; }
  std::string Name;

  // Links this component and partner for as long as both live: when either is
  // freed, the other gets Notification(it, opRemove) first, so that a reference
  // to a component it does not own never dangles.
  void FreeNotification(TComponent* partner);
  void RemoveFreeNotification(TComponent* partner);

 protected:
  virtual void Notification(TComponent* /*component*/, TOperation /*operation*/) {}

 private:
  static void Unlink(std::vector<TComponent*>& list, TComponent* c);
  TComponent* FOwner;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
};

class TWinControl;

enum class TAlign { alNone, alLeft, alClient };

class QUENDLE_SURFACE_EXPORT TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* parent);

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
  void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
  void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
  void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
  virtual void SetBounds(int left, int top, int width, int height);

  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool v);

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign a);

  TColor Color = clBtnFace;
  bool ParentColor = true;
  TFont Font;
  bool ParentFont = true;
  int TabOrder = 0;

  // Called after the bounds or the visibility changed (a backend follows them).
  std::function<void(TControl*)> OnViewChanged;

 protected:
  virtual void BoundsChanged() {}

 private:
  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  bool FVisible = true;
  TAlign FAlign = TAlign::alNone;
};

// A control that holds child controls and lays out their alignment.
class QUENDLE_SURFACE_EXPORT TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  const std::vector<TControl*>& Controls() const { return FControls; }
  int ClientWidth() const { return Width() - 2 * BorderWidth(); }
  int ClientHeight() const { return Height() - 2 * BorderWidth(); }
  virtual int BorderWidth() const { return 0; }
  // Positions aligned children: alLeft ones from the left at full client height,
  // then alClient ones in what remains.
  void Realign();

 protected:
  void BoundsChanged() override { Realign(); }

 private:
  friend class TControl;
  std::vector<TControl*> FControls;
  bool FDestroying = false;
};

class QUENDLE_SURFACE_EXPORT TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);
  std::string Caption;
  TNotifyEvent OnCreate;
  // The form's size is its client area: the frame belongs to the window backend.
  void SetClientSize(int w, int h) { SetBounds(Left(), Top(), w, h); }
};

enum class TBevelCut { bvNone, bvLowered, bvRaised };

class QUENDLE_SURFACE_EXPORT TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* owner);
  TBevelCut BevelOuter = TBevelCut::bvRaised;
  std::string Caption;
};

class QUENDLE_SURFACE_EXPORT TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner);
  std::string Caption;
  TNotifyEvent OnClick;
  // Runs OnClick; an exception goes to the application's default error report.
  void Click();
};

// The colour and font a control shows with: its own, or its parent's.
QUENDLE_SURFACE_EXPORT TColor EffectiveColor(const TControl* c);
QUENDLE_SURFACE_EXPORT TFont EffectiveFont(const TControl* c);

// A control without a window of its own that draws on a canvas.
class QUENDLE_SURFACE_EXPORT TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* owner) : TControl(owner) {}
};

// A box to draw on. Its canvas draws into the box's own surface, whose
// coordinates start at the box's top-left and which clips to the box.
class QUENDLE_SURFACE_EXPORT TPaintBox : public TGraphicControl {
 public:
  explicit TPaintBox(TComponent* owner);
  ~TPaintBox() override;

  TCanvas* Canvas() { return FSurface.Canvas(); }
  TBitmap& Surface() { return FSurface; }
  // The platform's paint step: the parent's ground shows through the box again,
  // then the canvas takes the box's Font and its Color as brush colour; nothing
  // else is drawn.
  void Paint();

 protected:
  void BoundsChanged() override;

 private:
  TBitmap FSurface;
};

// The picture a TImage shows: none, a bitmap or another graphic kind.
class QUENDLE_SURFACE_EXPORT TPicture {
 public:
  explicit TPicture(std::function<void()> onChange) : FOnChange(std::move(onChange)) {}
  TGraphic* Graphic() const { return FGraphic.get(); }
  void SetGraphic(std::unique_ptr<TGraphic> g);
  // The picture's bitmap, made (empty) first if the picture holds something else.
  TBitmap* Bitmap();
  // Reports a change of the picture (used after a bitmap was loaded in place).
  void Changed() { if (FOnChange) FOnChange(); }

 private:
  std::unique_ptr<TGraphic> FGraphic;
  std::function<void()> FOnChange;
};

class QUENDLE_SURFACE_EXPORT TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* owner);
  ~TImage() override;

  TPicture& Picture() { return FPicture; }
  bool AutoSize = false;

  // Loads a bitmap file into the picture (Picture.Bitmap.LoadFromFile); on
  // failure the picture stays as it was.
  void LoadBitmapFromFile(const std::string& fileName);

  // The bitmap's canvas. An image without a picture gets a bitmap of its own
  // size, which from then on follows every change of the image's size; an image
  // holding another graphic kind raises EInvalidOperation.
  TCanvas* Canvas();

  // Trace name and observer given to whatever bitmap canvas the image holds.
  void SetTrace(IDrawObserver* observer, std::string name);

 protected:
  void BoundsChanged() override;

 private:
  void PictureChanged();
  TPicture FPicture;
  bool FSurfaceFollowsSize = false;
  IDrawObserver* FTraceObserver = nullptr;
  std::string FTraceName;
};

}  // namespace quendle
