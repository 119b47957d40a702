#pragma once
// Pictures from ordinary image files: PNG, JPEG, GIF (its first frame) and BMP,
// decoded without any display. BMP goes through the project's own reader; the
// other formats through stb_image.
#include <string>

#include "quendle/Quendle.h"
#include "surface/Bitmap.h"
#include "surface/Controls.h"

// Decodes the file. A file that cannot be opened raises EFOpenError, one that
// is not a picture of a known kind (or is too large) EInvalidGraphic; both
// messages name the file. Transparent parts come out as if laid on black.
TDecodedImage ReadPictureFile(const std::string& fileName);

// Puts the file's picture into image (which takes its size when AutoSize is
// set) and binds image to box again, so that the box's tile grid fits the new
// size. On failure nothing changes: the exception leaves before image is touched.
void OpenPictureFile(TQuendle& box, TImage& image, const std::string& fileName);
