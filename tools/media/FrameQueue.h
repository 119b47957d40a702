#pragma once
// Hands frames from the drawing thread to one worker thread through a few
// buffers made once: drawing goes on while the worker encodes, and memory
// stays at a fixed number of frames however long the output is. The worker's
// failure reaches the drawing side at its next Push or at Close.
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "quendle/surface/raster/Bitmap.h"

class TFrameQueue {
 public:
  // work(pixels, index, count) runs on the worker for every frame pushed, in
  // order: frames index to index + count - 1 all show these pixels.
  using TWork =
      std::function<void(const std::uint32_t* pixels, std::int64_t index, std::int64_t count)>;

  TFrameQueue(int width, int height, int buffers, TWork work);
  // Stops the worker; frames not yet taken are dropped.
  ~TFrameQueue();
  TFrameQueue(const TFrameQueue&) = delete;
  TFrameQueue& operator=(const TFrameQueue&) = delete;

  // Copies the frame (of the queue's size) into a free buffer, waiting for
  // one; it stands for count frames in a row.
  void Push(const TBitmap& frame, std::int64_t count = 1);
  // Waits until every frame pushed has been worked on; rethrows the worker's failure.
  void Close();

 private:
  void Worker();
  void RethrowFailure();

  std::size_t FPixels;
  std::vector<std::vector<std::uint32_t>> FBuffers;
  std::vector<std::int64_t> FCounts;  // the frames each buffer stands for
  TWork FWork;
  std::mutex FMutex;
  std::condition_variable FChanged;
  std::size_t FFirst = 0, FFilled = 0;  // the oldest full buffer, and how many are full
  std::int64_t FNextIndex = 0;
  bool FClosing = false;   // no more frames come: finish those there are
  bool FStopping = false;  // give up at once
  std::exception_ptr FFailure;
  std::thread FThread;
};
