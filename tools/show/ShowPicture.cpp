#include "ShowPicture.h"

#include <iostream>

#include "quendle/picture/PictureFile.h"
#include "common/Message.h"
#include "showengine/PictureFit.h"

TPreparedPicture PrepareShowPicture(const std::string& file, int width, int height,
                                    const TShowFit& fit, const std::atomic<bool>* abandon) {
  TPreparedPicture prepared;
  TPictureOptions options;
  options.Upright = true;  // phone photos stand the way they were taken
  options.OnNotice = [](const std::string& notice) { std::cerr << MessageLine("quendle-show", notice); };
  options.Abandon = abandon;
  TBitmap frame(width, height);
  ReadFittedPicture(file, frame, fit.Fill ? TFitMode::Fill : TFitMode::Inside, fit.Ground, options);
  prepared.Image = frame.Release();  // the fitted pixels themselves, not a copy
  return prepared;
}
