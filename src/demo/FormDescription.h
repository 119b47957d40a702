#pragma once
// A window stored as data: the form's own properties and its controls in the
// order they are created, each with the properties the window sets on it and
// its event handlers by name. LoadFormDescription realises such a description
// on a form; a window backend then shows the resulting control tree.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "quendle/surface/object/Controls.h"
#include "quendle/base/Exceptions.h"

enum class TStoredKind { Quendle, Image, Panel, Button };

struct TStoredControl {
  const char* Name = "";
  TStoredKind Kind = TStoredKind::Panel;
  const char* Parent = "";  // empty: the form itself
  int Left = 0, Top = 0, Width = 0, Height = 0;
  TAlign Align = TAlign::alNone;
  bool Visible = true;
  std::optional<TColor> Color = std::nullopt;  // given: the control's own colour (ParentColor false)
  std::optional<TFont> Font = std::nullopt;  // given: the control's own font (ParentFont false)
  int TabOrder = 0;
  const char* Caption = "";
  const char* OnClick = "";        // buttons
  TBevelCut BevelOuter = TBevelCut::bvRaised;  // panels
  bool AutoSize = false;           // images
  bool BuiltInPicture = false;     // images: holds the picture stored with the program
  // The transition component's stored properties.
  std::int32_t Step = 0;
  float EndRate = 0.0f;
  std::int32_t TipSize = 0;
  const char* OnEffectEnd = "";
  const char* Image = "";          // a reference, bound once every control exists
};

struct TStoredForm {
  const char* Name = "";
  const char* Caption = "";
  int ClientWidth = 0, ClientHeight = 0;
  TColor Color = clBtnFace;
  TFont Font{};
  const char* OnCreate = "";
  std::span<const TStoredControl> Controls{};
};

// Gives the form's handler of that name; unknown names raise EInvalidOperation.
using THandlerLookup = std::function<TNotifyEvent(std::string_view name)>;

// Sets the form's properties, creates the controls in stored order (all owned
// by the form) with their properties and handlers, then binds the references
// between controls. OnCreate is assigned, not run: the form runs it once its
// own fields are bound.
void LoadFormDescription(TForm& form, const TStoredForm& stored, const THandlerLookup& handler);

// The component of that name owned by owner; raises EInvalidOperation when
// there is none.
TComponent* FindOwnedComponent(const TComponent& owner, std::string_view name);

// The same, of type T; a component of another type raises EInvalidOperation.
template <class T>
T* FindOwned(const TComponent& owner, std::string_view name) {
  auto* found = dynamic_cast<T*>(FindOwnedComponent(owner, name));
  if (!found) throw EInvalidOperation("Component " + std::string(name) + " has the wrong type");
  return found;
}
