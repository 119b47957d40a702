#pragma once
// The show's next picture read and fitted on a worker thread while the
// current one plays: one picture ahead, in a frame-sized buffer of its own.
#include <cstddef>
#include <functional>
#include <future>

#include "quendle/surface/raster/Bitmap.h"

class TFittedAhead {
 public:
  // load(index, frame) reads picture index and fits it into frame (of the
  // show's size); it runs on the worker, for the pictures 0 to count - 1 in order.
  using TLoad = std::function<void(std::size_t index, TBitmap& frame)>;

  TFittedAhead(std::size_t count, int width, int height, TLoad load);
  // Waits for a load still running (its failure is dropped).
  ~TFittedAhead();
  TFittedAhead(const TFittedAhead&) = delete;
  TFittedAhead& operator=(const TFittedAhead&) = delete;

  // The next picture into frame, and the one after it started. Rethrows the
  // load's failure.
  void TakeNext(TBitmap& frame);

 private:
  void Start(std::size_t index);

  std::size_t FCount, FNext = 0;
  TBitmap FBuffer;
  TLoad FLoad;
  std::future<void> FLoading;
};
