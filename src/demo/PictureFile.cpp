/*
 * Decodes a picture file into a new bitmap, hands it to the image control and rebinds the box.
 */
#include "demo/PictureFile.h"

#include <memory>

void OpenPictureFile(TQuendle& box, TImage& image, const std::string& fileName, const TPictureOptions& options) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->Adopt(ReadPictureFile(fileName, options));
  image.Picture().SetGraphic(std::move(bitmap));
  box.SetImage(&image);
}
