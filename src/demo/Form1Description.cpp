// Form1 as it was laid out: a client area of 532 x 230 on black, the transition
// component filling what the button panel leaves, a hidden picture control, and
// twenty buttons in three columns on the panel (positions relative to it).
#include "demo/Form1Description.h"

namespace {

// Objects at namespace scope are initialised from top to bottom within a file, so both fonts must
// stay above kControls and kForm1, which copy them.
const TFont kWindowFont{"ＭＳ Ｐゴシック", -15, clWindowText, TFontStyle::Regular};
const TFont kSampleFont{"ＭＳ Ｐゴシック", -15, clWindowText, TFontStyle::Bold};

// The name doubles as the caption, so renaming a button here also changes its label, and
// TForm1::BindFields looks the button up by that same name.
TStoredControl Button(const char* name, int left, int top, int tabOrder,
                                const char* onClick) {
  return {.Name = name, .Kind = TStoredKind::Button, .Parent = "Panel1", .Left = left,
          .Top = top, .Width = 75, .Height = 25, .TabOrder = tabOrder, .Caption = name,
          .OnClick = onClick};
}

// Order matters: Panel1 has to come before the buttons, because a control's parent is looked up as
// soon as the control is created. Quendle may name Image1 ahead of its entry, since image
// references are bound in a last pass. The button columns start at 6, 86 and 166, which is 75 wide
// plus a gap of 5, and the last ends at 241 inside the panel's 249. Rows are 32 apart. Panel and
// component together fill the client width: 249 + 283 = 532.
const TStoredControl kControls[] = {
    {.Name = "Quendle", .Kind = TStoredKind::Quendle, .Left = 249, .Top = 0, .Width = 283,
     .Height = 230, .Align = TAlign::alClient, .Color = clBlack, .Step = 30, .EndRate = 1.0f,
     .TipSize = 10, .OnEffectEnd = "QuendleEffectEnd", .Image = "Image1"},
    {.Name = "Image1", .Kind = TStoredKind::Image, .Left = 8, .Top = 8, .Width = 120,
     .Height = 80, .Visible = false, .AutoSize = true, .BuiltInPicture = true},
    {.Name = "Panel1", .Kind = TStoredKind::Panel, .Left = 0, .Top = 0, .Width = 249,
     .Height = 230, .Align = TAlign::alLeft, .Color = clBtnFace, .TabOrder = 0,
     .BevelOuter = TBevelCut::bvLowered},
    Button("WheelIn", 6, 8, 0, "WheelInClick"),
    Button("WheelOut", 6, 40, 1, "WheelOutClick"),
    Button("BurstIn", 6, 72, 2, "BurstInClick"),
    Button("BurstOut", 6, 104, 3, "BurstOutClick"),
    Button("SpotIn", 6, 136, 4, "SpotInClick"),
    Button("SpotOut", 6, 168, 5, "SpotOutClick"),
    Button("SpotMove", 6, 200, 6, "SpotMoveClick"),
    Button("MosaicIn", 86, 8, 7, "MosaicInClick"),
    Button("MosaicOut", 86, 40, 8, "MosaicOutClick"),
    Button("CirWipeIn", 86, 72, 9, "CirWipeInClick"),
    Button("CirWipeOut", 86, 104, 10, "CirWipeOutClick"),
    Button("ZoomIn", 86, 136, 11, "ZoomInClick"),
    Button("ZoomOut", 86, 168, 12, "ZoomOutClick"),
    Button("SpinVir", 166, 8, 13, "SpinVirClick"),
    Button("SpinHor", 166, 40, 14, "SpinHorClick"),
    Button("RollUp", 166, 72, 15, "RollUpClick"),
    Button("RollDown", 166, 104, 16, "RollDownClick"),
    Button("RollLeft", 166, 136, 17, "RollLeftClick"),
    Button("RollRight", 166, 168, 18, "RollRightClick"),
    {.Name = "Sample", .Kind = TStoredKind::Button, .Parent = "Panel1", .Left = 166, .Top = 200,
     .Width = 75, .Height = 25, .Font = kSampleFont, .TabOrder = 19, .Caption = "Sample",
     .OnClick = "SampleClick"},
};

// Controls is a span that only refers to kControls, so the array must live as long as this
// description; both have static storage.
const TStoredForm kForm1{.Name = "Form1",
                         .Caption = "Form1",
                         .ClientWidth = 532,
                         .ClientHeight = 230,
                         .Color = clBlack,
                         .Font = kWindowFont,
                         .OnCreate = "FormCreate",
                         .Controls = kControls};

}  // namespace

// Hands out a reference to the one static object, valid for the rest of the run once this file's
// objects have been initialised.
const TStoredForm& Form1Description() { return kForm1; }
