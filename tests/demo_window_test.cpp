// The demonstration window as built from its description: controls in stored
// order, layout, the component's stored properties and the built-in picture.
#include <cstring>

#include "DemoFixture.h"
#include "demo/BuiltinPicture.h"
#include "quendle/surface/bitmapfile/BmpReader.h"

namespace {

// Builds the value from the lowest byte up, as bitmap headers store it: the bytes 28 00 00 00 in
// hexadecimal give 40. Each byte is widened before its shift, so the top one never lands in a
// signed int's sign bit. The span is not checked here; four bytes from `at` must exist.
std::uint32_t ReadU32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}

// The button names in tab order: three columns of seven, six and seven.
const char* const kButtonsInTabOrder[] = {
    "WheelIn",  "WheelOut",  "BurstIn",    "BurstOut", "SpotIn",  "SpotOut", "SpotMove",
    "MosaicIn", "MosaicOut", "CirWipeIn",  "CirWipeOut", "ZoomIn", "ZoomOut",
    "SpinVir",  "SpinHor",   "RollUp",     "RollDown", "RollLeft", "RollRight", "Sample"};

}  // namespace

TEST_F(DemoWindowTest, ControlsAreCreatedInStoredOrderAndOwnedByTheWindow) {
  std::vector<std::string> names;
  for (TComponent* c : Form->Components()) names.push_back(c->Name);
  // Stops the test on a wrong count, because the slice and the loop below rely on it: three
  // controls first, then twenty buttons.
  ASSERT_EQ(names.size(), 23u);
  EXPECT_EQ((std::vector<std::string>(names.begin(), names.begin() + 3)),
            (std::vector<std::string>{"Quendle", "Image1", "Panel1"}));
  // The lookup throws for a control that is not a TButton, so this loop checks the type of each
  // remaining control as well as its caption.
  for (std::size_t i = 3; i < names.size(); ++i) EXPECT_EQ(names[i], FindOwned<TButton>(*Form, names[i])->Caption);
  // Every reference field points at the control of its name.
  EXPECT_EQ(Form->Image1, FindOwnedComponent(*Form, "Image1"));
  EXPECT_EQ(Form->Quendle, FindOwnedComponent(*Form, "Quendle"));
  EXPECT_EQ(Form->Panel1, FindOwnedComponent(*Form, "Panel1"));
  EXPECT_EQ(Form->RollRight, FindOwnedComponent(*Form, "RollRight"));
}

// Nothing is clicked or ticked first, so these are the values the window starts with.
TEST_F(DemoWindowTest, WindowAndComponentCarryTheirStoredProperties) {
  EXPECT_EQ(Form->Caption, "Form1");
  EXPECT_EQ(Form->ClientWidth(), 532);
  EXPECT_EQ(Form->ClientHeight(), 230);
  EXPECT_EQ(Form->Color, clBlack);
  EXPECT_EQ(Form->Font.Name, "ＭＳ Ｐゴシック");
  EXPECT_EQ(Form->Font.Height, -15);

  TQuendle& q = *Form->Quendle;
  EXPECT_EQ(q.Step(), 30);
  EXPECT_EQ(q.EndRate(), 1.0f);
  EXPECT_EQ(q.StartRate(), 0.0f);
  EXPECT_EQ(q.TipSize(), 10);
  EXPECT_EQ(q.Image(), Form->Image1);
  EXPECT_TRUE(Inside(q).Timer()->Enabled()) << "binding the picture switches the timer on";
  EXPECT_EQ(Inside(q).Cols(), 13);
  EXPECT_EQ(Inside(q).Rows(), 9);
  EXPECT_EQ(q.Color, clBlack);
  EXPECT_FALSE(q.ParentColor);
  EXPECT_EQ(q.Canvas()->Brush.Color, clBlack) << "the shown box clears with black";
  EXPECT_EQ(q.Effect(), kIdle);

  EXPECT_EQ(Form->Panel1->BevelOuter, TBevelCut::bvLowered);
  EXPECT_EQ(Form->Panel1->Color, clBtnFace);
  EXPECT_FALSE(Form->Image1->Visible());
  EXPECT_TRUE(Form->Image1->AutoSize);
  // An index above 20 lies past the show's script, so the end of a button's effect plays no entry
  // until Sample is clicked.
  EXPECT_EQ(Form->FSeqIndex, 99) << "FormCreate ran";
}

TEST_F(DemoWindowTest, ButtonsFormThreeColumnsInTabOrder) {
  // Columns 80 pixels apart, rows 32 apart; the middle column has six buttons.
  for (int tab = 0; tab < 20; ++tab) {
    const int column = tab < 7 ? 0 : tab < 13 ? 1 : 2;
    // Subtracts the first tab number of the column. Tab 9 is in column 1, row 2, and so belongs at
    // left 86, top 72.
    const int row = tab - (column == 0 ? 0 : column == 1 ? 7 : 13);
    const TButton& b = ButtonNamed(kButtonsInTabOrder[tab]);
    SCOPED_TRACE(b.Name);
    EXPECT_EQ(b.Parent(), Form->Panel1);
    EXPECT_EQ(b.TabOrder, tab);
    EXPECT_EQ(b.Caption, b.Name);
    EXPECT_EQ(b.Left(), 6 + 80 * column);
    EXPECT_EQ(b.Top(), 8 + 32 * row);
    EXPECT_EQ(b.Width(), 75);
    EXPECT_EQ(b.Height(), 25);
    EXPECT_TRUE(bool(b.OnClick));
    const bool sample = b.Name == "Sample";
    // Sample alone has a font of its own, for the bold style; the typeface must still match the
    // window's.
    EXPECT_EQ(b.ParentFont, !sample);
    EXPECT_EQ(EffectiveFont(&b).Style, sample ? TFontStyle::Bold : TFontStyle::Regular);
    EXPECT_EQ(EffectiveFont(&b).Name, Form->Font.Name);
  }
}

TEST_F(DemoWindowTest, LayoutFollowsTheClientSize) {
  // The box gets the client width less the panel's 249, but not below 0. Each offset is half of
  // box size less picture size (120 x 80), rounded toward zero: for width 300, (51 - 120) / 2
  // gives -34, not -35.
  struct Case { int w, h, boxW, offsetX, offsetY; } cases[] = {
      {532, 230, 283, 81, 75},     // as stored
      {700, 400, 451, 165, 160},   // larger: the panel keeps its width
      {300, 60, 51, -34, -10},     // smaller than the picture: negative, truncated
      {200, 230, 0, -60, 75},      // narrower than the panel: no room for the box
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    // One window goes through all the cases, so it is both enlarged and shrunk from an earlier
    // size.
    Form->SetClientSize(c.w, c.h);
    EXPECT_EQ(Form->Panel1->Width(), 249);
    EXPECT_EQ(Form->Panel1->Height(), c.h);
    EXPECT_EQ(Form->Quendle->Left(), 249);
    EXPECT_EQ(Form->Quendle->Width(), c.boxW);
    EXPECT_EQ(Form->Quendle->Height(), c.h);
    EXPECT_EQ(Form->Quendle->Surface().Width(), c.boxW);
    // The picture is centred at the next drawing tick.
    Form->Quendle->Pause();
    Tick();
    EXPECT_EQ(Inside(*Form->Quendle).OffsetX(), c.offsetX);
    EXPECT_EQ(Inside(*Form->Quendle).OffsetY(), c.offsetY);
  }
}

TEST_F(DemoWindowTest, BuiltInPictureIsAStoredEightBitBitmap) {
  const std::span<const std::uint8_t> bmp = BuiltinPictureBytes();
  // The two headers take 14 + 40 bytes, so every fixed-offset read below stays inside the data.
  ASSERT_GT(bmp.size(), 54u);
  EXPECT_EQ(std::memcmp(bmp.data(), "BM", 2), 0);
  EXPECT_EQ(ReadU32(bmp, 14), 40u) << "info header";
  EXPECT_EQ(ReadU32(bmp, 18), 120u);
  EXPECT_EQ(ReadU32(bmp, 22), 80u);
  // This field has only two bytes; a four-byte read would take in half of the compression field at
  // 30.
  EXPECT_EQ(bmp[28] | bmp[29] << 8, 8) << "bits per pixel";
  EXPECT_EQ(ReadU32(bmp, 30), 0u) << "uncompressed";
  const std::uint32_t colours = ReadU32(bmp, 46);
  // In this format a count of 0 means the full table for the bit depth, here 256 colours.
  EXPECT_TRUE(colours == 0 || colours == 256);
  EXPECT_EQ(ReadU32(bmp, 10), 14u + 40u + 256u * 4u) << "a full 256-entry colour table";

  // Image1 holds the decoded picture, which is what the generator paints.
  const auto* shown = dynamic_cast<TBitmap*>(Form->Image1->Picture().Graphic());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(Form->Image1->Width(), 120);
  EXPECT_EQ(Form->Image1->Height(), 80);
  const TDecodedImage painted = pictures::BuiltinScene();
  // The sizes must match before the pixels are compared, since std::equal takes its length from
  // the painted picture alone and would read past a smaller one.
  ASSERT_EQ(painted.Width, shown->Width());
  ASSERT_EQ(painted.Height, shown->Height());
  EXPECT_TRUE(std::equal(painted.Pixels.begin(), painted.Pixels.end(), shown->Data()));
}

TEST(DemoDescription, UnknownNamesAreReportedNotIgnored) {
  TForm form(nullptr);
  EXPECT_THROW(FindOwnedComponent(form, "Missing"), EInvalidOperation);
  auto* panel = new TPanel(&form);
  panel->Name = "Panel1";
  EXPECT_EQ(FindOwned<TPanel>(form, "Panel1"), panel);
  // The name exists but the type is wrong: this throws just as a missing name does, instead of
  // returning null.
  EXPECT_THROW(FindOwned<TButton>(form, "Panel1"), EInvalidOperation);
}
