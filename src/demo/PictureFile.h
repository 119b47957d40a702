#pragma once
// Picture files in the demonstration window: Ctrl+O and a file dropped onto
// it. The decoding is the picture module's (PNG, JPEG, GIF, WebP and BMP).
#include <string>

#include "quendle/picture/PictureFile.h"
#include "quendle/Quendle.h"
#include "quendle/surface/object/Controls.h"

// Puts the file's picture into image (which takes its size when AutoSize is
// set) and binds image to box again, so that the box's tile grid fits the new
// size. On failure nothing changes: the exception leaves before image is touched.
void OpenPictureFile(TQuendle& box, TImage& image, const std::string& fileName,
                     const TPictureOptions& options = {});
