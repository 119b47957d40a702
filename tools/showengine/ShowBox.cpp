/*
 * The box and its two picture controls are built on one form, and StartTransition then sets the
 * box up anew for each transition before starting the effect.
 */
#include "showengine/ShowBox.h"

#include <cstring>

#include "quendle/Effects.h"

TQuendle* AddShowBox(TForm& form, int w, int h, TColor ground) {
  form.Color = ground;
  form.SetClientSize(w, h);
  auto* box = new TQuendle(&form);
  box->Color = ground;
  box->ParentColor = false;
  box->SetBounds(0, 0, w, h);
  box->Paint();
  box->SetCaption("");
  return box;
}

TImage* AddShowPicture(TForm& form, int w, int h) {
  auto* image = new TImage(&form);
  image->SetVisible(false);
  image->AutoSize = true;
  image->Picture().SetGraphic(std::make_unique<TBitmap>(w, h));
  return image;
}

void StartTransition(TQuendle& box, const TTransition& t, TImage* shown, TImage* coming) {
  const TBitmap& now = *shown->Picture().Bitmap();
  // The copy is one block of four bytes a pixel, so the picture must have the box's size.
  std::memcpy(box.Surface().Data(), now.Data(), std::size_t(now.Width()) * std::size_t(now.Height()) * 4);
  // An effect that takes the current picture away has the coming one as its backdrop.
  box.SetImage(t.PictureIsCurrent ? shown : coming);
  box.SetBackdrop(t.PictureIsCurrent ? coming : shown);
  box.SetStep(t.Step);
  box.SetTipSize(t.TipSize);
  box.SetStartRate(t.StartRate);
  box.SetEndRate(t.EndRate);
  EffectOfCode(t.Effect)->Start(box);
}
