/*
 * One frame-sized buffer goes back and forth between the caller and a worker: TakeNext waits for
 * the load, copies the buffer out, and only then starts the next load into it.
 */
#include "showengine/FittedAhead.h"

#include <cstring>
#include <stdexcept>

TFittedAhead::TFittedAhead(std::size_t count, int width, int height, TLoad load)
    : FCount(count), FBuffer(width, height), FLoad(std::move(load)) {
  if (FCount > 0) Start(0);
}

TFittedAhead::~TFittedAhead() {
  if (FLoading.valid()) FLoading.wait();
}

void TFittedAhead::Start(std::size_t index) {
  FLoading = std::async(std::launch::async, [this, index] { FLoad(index, FBuffer); });
}

void TFittedAhead::TakeNext(TBitmap& frame) {
  if (!FLoading.valid() || frame.Width() != FBuffer.Width() || frame.Height() != FBuffer.Height())
    throw std::logic_error("no picture of this frame's size is being fitted");
  FLoading.get();
  std::memcpy(frame.Data(), FBuffer.Data(),
              std::size_t(frame.Width()) * std::size_t(frame.Height()) * sizeof(std::uint32_t));
  // After the last picture nothing is started, and get() has left FLoading invalid, so a further
  // call throws.
  if (++FNext < FCount) Start(FNext);
}
