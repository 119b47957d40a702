#include "ShowPicture.h"

#include <iostream>

#include "picture/PictureFile.h"
#include "runner/PictureFit.h"

TPreparedPicture PrepareShowPicture(const std::string& file, int width, int height,
                                    const TShowFit& fit) {
  TPreparedPicture prepared;
  TPictureOptions options;
  options.Upright = true;  // phone photos stand the way they were taken
  options.OnNotice = [](const std::string& notice) { std::cerr << "quendle-show: " + notice + '\n'; };
  const TDecodedImage picture = ReadPictureFile(file, options);
  TBitmap frame(width, height);
  FitPicture(picture, frame, fit.Fill ? TFitMode::Fill : TFitMode::Inside, fit.Ground);
  TDecodedImage& image = prepared.Image;
  image.Width = width;
  image.Height = height;
  image.Pixels.assign(frame.Data(), frame.Data() + std::size_t(width) * std::size_t(height));
  return prepared;
}
