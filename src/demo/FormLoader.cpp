// Realises a stored window description: the form's properties first, then each
// control in stored order, then the references between controls, which can
// only be bound once every control exists.
#include "demo/BuiltinPicture.h"
#include "demo/FormDescription.h"
#include "quendle/Quendle.h"

namespace {

// The form goes in as the owner, so callers use the returned raw pointer without ever deleting it.
TControl* CreateControl(TForm& form, TStoredKind kind) {
  switch (kind) {
    case TStoredKind::Quendle: return new TQuendle(&form);
    case TStoredKind::Image: return new TImage(&form);
    case TStoredKind::Panel: return new TPanel(&form);
    case TStoredKind::Button: return new TButton(&form);
  }
  // Each enumerator returns above, so only a value outside the enumeration gets here.
  throw EInvalidOperation("Unknown control kind");
}

// A named parent must already have been created and must be a TWinControl; otherwise the lookup
// raises EInvalidOperation and the load stops.
TWinControl* ParentOf(TForm& form, const TStoredControl& s) {
  if (*s.Parent == '\0') return &form;
  return FindOwned<TWinControl>(form, s.Parent);
}

void ApplyCommon(TForm& form, TControl& c, const TStoredControl& s) {
  // The name is set first because later lookups, for parents and for image references, find the
  // control by it.
  c.Name = s.Name;
  c.SetParent(ParentOf(form, s));
  c.SetBounds(s.Left, s.Top, s.Width, s.Height);
  c.SetAlign(s.Align);
  c.SetVisible(s.Visible);
  // A missing colour turns ParentColor on; a given one turns it off and is then stored. Quendle
  // thus gets its own clBlack while Image1 has the flag set. The font below follows the same
  // pattern.
  c.ParentColor = !s.Color;
  if (s.Color) c.Color = *s.Color;
  c.ParentFont = !s.Font;
  if (s.Font) c.Font = *s.Font;
  c.TabOrder = s.TabOrder;
}

// The branch is chosen by the object's real type, not by s.Kind. Stored values that belong to
// another kind are ignored without an error, for instance a Step given for a button.
void ApplyKind(TControl& c, const TStoredControl& s, const THandlerLookup& handler) {
  if (auto* box = dynamic_cast<TQuendle*>(&c)) {
    // In the component's declaration order; no picture is bound yet, so the
    // writers only store their values.
    box->SetStep(s.Step);
    box->SetEndRate(s.EndRate);
    box->SetTipSize(s.TipSize);
    // An empty name leaves the event unassigned; asking the lookup for it would raise.
    if (*s.OnEffectEnd) box->SetOnEffectEnd(handler(s.OnEffectEnd));
  } else if (auto* image = dynamic_cast<TImage*>(&c)) {
    image->AutoSize = s.AutoSize;
    if (s.BuiltInPicture) image->Picture().SetGraphic(BuiltinPicture());
  } else if (auto* panel = dynamic_cast<TPanel*>(&c)) {
    panel->Caption = s.Caption;
    panel->BevelOuter = s.BevelOuter;
  } else if (auto* button = dynamic_cast<TButton*>(&c)) {
    button->Caption = s.Caption;
    if (*s.OnClick) button->OnClick = handler(s.OnClick);
  }
}

// Runs as a second pass because a control may refer to one stored after it, as Quendle does to
// Image1. A control with an Image entry must be a TQuendle and its target a TImage, or FindOwned
// raises.
void BindReferences(TForm& form, const TStoredForm& stored) {
  for (const TStoredControl& s : stored.Controls) {
    if (*s.Image == '\0') continue;
    FindOwned<TQuendle>(form, s.Name)->SetImage(FindOwned<TImage>(form, s.Image));
  }
}

}  // namespace

// A linear search through the owner's components by exact name. The first match wins, so a
// duplicate name would hide the later component.
TComponent* FindOwnedComponent(const TComponent& owner, std::string_view name) {
  for (TComponent* c : owner.Components())
    if (c->Name == name) return c;
  throw EInvalidOperation("Component " + std::string(name) + " not found");
}

void LoadFormDescription(TForm& form, const TStoredForm& stored, const THandlerLookup& handler) {
  form.Name = stored.Name;
  form.Caption = stored.Caption;
  form.Color = stored.Color;
  form.Font = stored.Font;
  form.SetClientSize(stored.ClientWidth, stored.ClientHeight);
  // Handler names are resolved during the load, so a misspelt one raises here rather than at the
  // first click.
  if (*stored.OnCreate) form.OnCreate = handler(stored.OnCreate);
  for (const TStoredControl& s : stored.Controls) {
    TControl* c = CreateControl(form, s.Kind);
    ApplyCommon(form, *c, s);
    ApplyKind(*c, s, handler);
  }
  BindReferences(form, stored);
}
