/*
 * Keeps one effect box on an ownerless form and shows it pictures through hidden controls that the
 * form owns, repainting the box after construction and each resize.
 */
#include "quendle/HeadlessHost.h"

namespace quendle {

THeadlessHost::THeadlessHost(int formWidth, int formHeight)
    : FForm(std::make_unique<TForm>(nullptr)), FBox(nullptr) {
  FForm->Color = clBlack;
  FForm->SetClientSize(formWidth, formHeight);
  FBox = new TQuendle(FForm.get());
  FBox->Color = clBlack;
  FBox->ParentColor = false;
  FBox->Paint();
}

THeadlessHost::~THeadlessHost() = default;

void THeadlessHost::SetBoxSize(int width, int height) {
  FBox->SetBounds(FBox->Left(), FBox->Top(), width, height);
  FBox->Paint();
}

TImage& THeadlessHost::BindPicture(std::unique_ptr<TBitmap> bitmap, IDrawObserver* observer) {
  auto* picture = new TImage(FForm.get());
  picture->SetVisible(false);
  picture->AutoSize = true;
  picture->SetTrace(observer, "picture");
  picture->Picture().SetGraphic(std::move(bitmap));
  TImage* previous = FPicture;
  FPicture = picture;
  FBox->SetImage(picture);
  // Deleted only once the box refers to the new picture, so SetImage still finds the old control
  // alive.
  delete previous;
  return *picture;
}

}  // namespace quendle
