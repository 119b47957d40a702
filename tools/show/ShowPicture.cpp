#include "ShowPicture.h"

#include <iostream>

#include "picture/PictureFile.h"
#include "runner/Message.h"
#include "runner/PictureFit.h"

TPreparedPicture PrepareShowPicture(const std::string& file, int width, int height,
                                    const TShowFit& fit, const std::atomic<bool>* abandon) {
  TPreparedPicture prepared;
  TPictureOptions options;
  options.Upright = true;  // phone photos stand the way they were taken
  options.OnNotice = [](const std::string& notice) { std::cerr << MessageLine("quendle-show", notice); };
  options.Abandon = abandon;
  const TDecodedImage picture = ReadPictureFile(file, options);
  TBitmap frame(width, height);
  FitPicture(picture, frame, fit.Fill ? TFitMode::Fill : TFitMode::Inside, fit.Ground, abandon);
  prepared.Image = frame.Release();  // the fitted pixels themselves, not a copy
  return prepared;
}
