#pragma once
// An EXIF block as a camera writes one (made with libexif): make "Quendle",
// the given model, the date taken 2024:06:01 12:30:00, 1/125 s at f/2.8.
#include <string>

#include "PictureEncoders.h"

// With its "Exif\0\0" header, as a JPEG's APP1 holds it.
TFileBytes CameraExif(const std::string& model);

// A w x h JPEG of one grey with that EXIF block.
TFileBytes CameraJpeg(const std::string& model, int width, int height);
