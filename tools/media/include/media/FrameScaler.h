#pragma once
// The frames of an export brought to the size --size asks for: each frame of
// the box, whatever it shows, stretched to W x H through libswscale's bicubic
// filter, each colour channel by itself. Everything it needs is set up when
// the box's size is first seen (again only if that changes), so a frame
// allocates nothing.
#include <memory>

#include "quendle/surface/raster/Bitmap.h"
#include "common/ScalePlane.h"

class TFrameScaler {
 public:
  TFrameScaler(int width, int height);

  // The frame at the scaler's size; valid until the next call. Throws
  // std::runtime_error when the scaler cannot be set up.
  const TBitmap& Scale(const TBitmap& frame);

 private:
  void SetUp(int fromWidth, int fromHeight);

  TBitmap FScaled;
  std::unique_ptr<SwsContext, TSwsFree> FScaler;
  std::unique_ptr<TPlane> FIn, FOut;
};
