#pragma once
// Encodes frames on a few threads while the caller draws the next ones. Each
// frame is copied into one of a fixed set of buffers (one per thread and two
// more), so that only a few frames are in flight whatever the export's
// length; Add waits while every buffer is taken. The threads are made once,
// in the constructor.
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "quendle/surface/raster/Bitmap.h"

class TEncodeQueue {
 public:
  // Writes frame number index; may throw, which stops the queue: the next Add
  // or Finish rethrows the failure of the first frame that failed.
  using TEncode = std::function<void(const TBitmap& frame, std::int64_t index)>;

  TEncodeQueue(int threads, TEncode encode);
  // Drops what is still waiting and joins the threads.
  ~TEncodeQueue();
  TEncodeQueue(const TEncodeQueue&) = delete;
  TEncodeQueue& operator=(const TEncodeQueue&) = delete;

  // Hands a copy of frame to the threads as the next frame number.
  void Add(const TBitmap& frame);
  // Waits until every frame added is written; rethrows a failure.
  void Finish();

  // The threads worth making on this machine for encoding: one per core
  // beside the drawing thread, at least one, at most eight.
  static int ThreadsForMachine();

 private:
  struct TJob {
    TBitmap Frame;
    std::int64_t Index = 0;
  };
  void Work();
  bool Failed() const;
  void RethrowFailure();

  TEncode FEncode;
  std::vector<TJob> FJobs;
  std::vector<TJob*> FFree;
  // The frames waiting, in order: a ring as long as FJobs.
  std::vector<TJob*> FWaiting;
  std::size_t FFirstWaiting = 0, FWaitingCount = 0;
  int FBusy = 0;
  std::int64_t FNext = 0;
  bool FStopping = false;
  std::exception_ptr FFailure;
  std::int64_t FFailedIndex = 0;
  std::mutex FMutex;
  std::condition_variable FChanged;
  std::vector<std::thread> FThreads;
};
