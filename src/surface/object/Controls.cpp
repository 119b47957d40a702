/*
 * Implements the component and control trees, which are separate: an owner frees its components,
 * while a parent lays out its controls. Changes of bounds, visibility, alignment or parent lead to
 * Realign, which places aligned children through SetBounds, and that in turn calls BoundsChanged
 * so that paint boxes and images can resize their pixels. Colours and fonts are looked up through
 * the parents when asked for. An image learns of a new graphic through its picture's callback.
 */
#include "quendle/surface/object/Controls.h"

#include <algorithm>

#include "quendle/surface/object/Application.h"
#include "quendle/surface/bitmapfile/BmpReader.h"
#include "quendle/base/Exceptions.h"

namespace quendle {

// ---- TComponent: the owner tree -------------------------------------------

TComponent::TComponent(TComponent* owner) : FOwner(owner) {
  if (FOwner) FOwner->FComponents.push_back(this);
}

TComponent::~TComponent() {
  // Partners drop their references first; then owned components are freed
  // last-created first, each one unlinking itself.
  while (!FFreeNotifies.empty()) {
    // The link is cut on both sides before the partner hears of it, so the partner holds no entry
    // for this component any more. Derived destructors have already run here, so Notification may
    // compare the pointer but must not use it as its former derived type.
    TComponent* partner = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    Unlink(partner->FFreeNotifies, this);
    partner->Notification(this, TOperation::opRemove);
  }
  while (!FComponents.empty()) delete FComponents.back();
  if (FOwner) Unlink(FOwner->FComponents, this);
}

void TComponent::Unlink(std::vector<TComponent*>& list, TComponent* c) {
  list.erase(std::remove(list.begin(), list.end(), c), list.end());
}

// The link is kept on both sides, so whichever of the two is freed first tells the other. Null,
// itself and a partner already linked are ignored.
void TComponent::FreeNotification(TComponent* partner) {
  if (!partner || partner == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), partner) != FFreeNotifies.end())
    return;
  FFreeNotifies.push_back(partner);
  partner->FFreeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* partner) {
  if (!partner) return;
  Unlink(FFreeNotifies, partner);
  Unlink(partner->FFreeNotifies, this);
}

// ---- TControl ---------------------------------------------------------------

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() { SetParent(nullptr); }

void TControl::SetParent(TWinControl* parent) {
  if (parent == FParent) return;
  if (FParent) {
    auto& list = FParent->FControls;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    FParent->Realign();
  }
  FParent = parent;
  if (FParent) {
    FParent->FControls.push_back(this);
    FParent->Realign();
  }
}

void TControl::SetBounds(int left, int top, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // This return also ends the recursion with Realign: an aligned child given new bounds calls
  // Realign below, which gives it the same bounds again and stops here.
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  // Runs before the relayout and OnViewChanged, so a handler finds the surface already at the new
  // size.
  BoundsChanged();
  if (FParent && FAlign != TAlign::alNone) FParent->Realign();
  if (OnViewChanged) OnViewChanged(this);
}

void TControl::SetVisible(bool v) {
  if (v == FVisible) return;
  FVisible = v;
  if (FParent && FAlign != TAlign::alNone) FParent->Realign();
  if (OnViewChanged) OnViewChanged(this);
}

void TControl::SetAlign(TAlign a) {
  FAlign = a;
  // Also needed when the new value is alNone: the siblings then take up the space this control
  // gives back.
  if (FParent) FParent->Realign();
}

// Climbs until a control that does not take its parent's colour or has no parent; at the root its
// own Color counts, even with ParentColor set. Null gives clBtnFace.
TColor EffectiveColor(const TControl* c) {
  while (c && c->ParentColor && c->Parent()) c = c->Parent();
  return c ? c->Color : clBtnFace;
}

TFont EffectiveFont(const TControl* c) {
  while (c && c->ParentFont && c->Parent()) c = c->Parent();
  return c ? c->Font : TFont{};
}

// ---- TWinControl: alignment -------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // Children still parented here (owned elsewhere) lose their parent first,
  // without being laid out again: a control that is going away places nothing
  // (a relayout could resize a child, allocate and throw from a destructor).
  FDestroying = true;
  while (!FControls.empty()) FControls.back()->SetParent(nullptr);
}

// With a client area of 300 by 200 and alLeft children 80 and 50 wide, these go to x = 0 and x =
// 80, and an alClient child gets x = 130 and width 170. Hidden children take no space, several
// alClient children get the same rectangle, and when the left ones use up the width, alClient gets
// width 0.
void TWinControl::Realign() {
  if (FDestroying) return;
  int left = 0;
  const int top = 0;
  int right = ClientWidth();
  const int height = ClientHeight();
  // Aligned children are placed in creation order, alLeft before alClient.
  for (TControl* c : FControls) {
    if (c->Align() != TAlign::alLeft || !c->Visible()) continue;
    c->SetBounds(left, top, c->Width(), height);
    left += c->Width();
  }
  for (TControl* c : FControls) {
    if (c->Align() != TAlign::alClient || !c->Visible()) continue;
    c->SetBounds(left, top, std::max(right - left, 0), height);
  }
}

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  Color = clBtnFace;
  ParentColor = false;
  ParentFont = false;
}

TPanel::TPanel(TComponent* owner) : TWinControl(owner) {
  ParentColor = false;
  Color = clBtnFace;
}

TButton::TButton(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 75, 25); }

void TButton::Click() {
  if (OnClick) Application->Guarded([this] { OnClick(this); });
}

// ---- TPaintBox ----------------------------------------------------------------

TPaintBox::TPaintBox(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 105, 105);
}

TPaintBox::~TPaintBox() = default;

void TPaintBox::BoundsChanged() {
  // The surface follows the box's size; what was drawn on the overlap stays,
  // the rest shows the parent's ground.
  if (FSurface.Width() == Width() && FSurface.Height() == Height()) return;
  // SetSize blacks out the pixels when the size changes, so they are put aside first. They are
  // swapped rather than the bitmap replaced, so FSurface keeps its canvas. Going from 105x105 to
  // 200x50 keeps 50 rows of 105 pixels, and the 95 columns on the right show the ground.
  TBitmap old;
  old.SetSize(FSurface.Width(), FSurface.Height());
  std::swap_ranges(FSurface.Data(), FSurface.Data() + std::size_t(old.Width()) * old.Height(),
                   old.Data());
  FSurface.SetSize(Width(), Height());
  const TColor ground = Parent() ? EffectiveColor(Parent()) : Color;
  std::fill(FSurface.Data(), FSurface.Data() + std::size_t(Width()) * Height(), ground);
  const int w = std::min(old.Width(), Width()), h = std::min(old.Height(), Height());
  for (int y = 0; y < h; ++y) std::copy(old.Row(y), old.Row(y) + w, FSurface.Row(y));
}

// The ground is the parent's colour, but the brush gets the box's own, which differs when
// ParentColor is off.
void TPaintBox::Paint() {
  const TColor ground = Parent() ? EffectiveColor(Parent()) : Color;
  std::fill(FSurface.Data(), FSurface.Data() + std::size_t(Width()) * Height(), ground);
  Canvas()->Font = EffectiveFont(this);
  Canvas()->Brush.Color = EffectiveColor(this);
}

// ---- TPicture / TImage ----------------------------------------------------------

void TPicture::SetGraphic(std::unique_ptr<TGraphic> g) {
  FGraphic = std::move(g);
  Changed();
}

// A graphic of another kind is destroyed and replaced by an empty bitmap, so pointers to it end
// here.
TBitmap* TPicture::Bitmap() {
  if (auto* b = dynamic_cast<TBitmap*>(FGraphic.get())) return b;
  FGraphic = std::make_unique<TBitmap>();
  Changed();
  return static_cast<TBitmap*>(FGraphic.get());
}

TImage::TImage(TComponent* owner)
    : TGraphicControl(owner), FPicture([this] { PictureChanged(); }) {
  SetBounds(0, 0, 105, 105);
}

TImage::~TImage() = default;

void TImage::PictureChanged() {
  // A newly set graphic keeps its own size; Canvas() turns following on again for a surface it
  // makes itself.
  FSurfaceFollowsSize = false;
  TGraphic* g = FPicture.Graphic();
  // The trace belongs to the bitmap's canvas, so a new bitmap has to be given it again.
  if (auto* b = dynamic_cast<TBitmap*>(g)) b->Canvas()->SetTrace(FTraceObserver, FTraceName);
  if (AutoSize && g && g->Width() > 0 && g->Height() > 0)
    SetBounds(Left(), Top(), g->Width(), g->Height());
}

void TImage::LoadBitmapFromFile(const std::string& fileName) {
  // Read and decode completely first: the current picture changes only on success.
  std::vector<std::uint8_t> bytes = ReadWholeFile(fileName, CheckBmpStart);
  TDecodedImage image = DecodeBmp(bytes);
  FPicture.Bitmap()->Adopt(std::move(image));
  // Adopt tells nobody, so the change is announced here, once the size is known; AutoSize needs
  // that size.
  FPicture.Changed();
}

TCanvas* TImage::Canvas() {
  TGraphic* g = FPicture.Graphic();
  if (!g) {
    FPicture.SetGraphic(std::make_unique<TBitmap>(Width(), Height()));
    // Must come after SetGraphic, whose change callback runs PictureChanged and clears this flag.
    FSurfaceFollowsSize = true;
    g = FPicture.Graphic();
  }
  auto* bitmap = dynamic_cast<TBitmap*>(g);
  if (!bitmap) throw EInvalidOperation("Can only modify an image if it contains a bitmap");
  if (FSurfaceFollowsSize) bitmap->SetSize(Width(), Height());
  return bitmap->Canvas();
}

void TImage::BoundsChanged() {
  // A loaded picture is not resized with the control, as SetSize would wipe its pixels.
  if (!FSurfaceFollowsSize) return;
  if (auto* bitmap = dynamic_cast<TBitmap*>(FPicture.Graphic()))
    bitmap->SetSize(Width(), Height());
}

void TImage::SetTrace(IDrawObserver* observer, std::string name) {
  FTraceObserver = observer;
  FTraceName = std::move(name);
  if (auto* b = dynamic_cast<TBitmap*>(FPicture.Graphic()))
    b->Canvas()->SetTrace(FTraceObserver, FTraceName);
}

}  // namespace quendle
