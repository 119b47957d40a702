/*
 * Runs one worker thread over a ring of frame buffers that Push fills and Worker empties in order.
 * FMutex guards the ring's counters and flags, while pixels are copied and worked on outside it.
 * FChanged serves both sides, so each change wakes all waiters.
 */
#include "media/FrameQueue.h"

#include <algorithm>
#include <cstring>

TFrameQueue::TFrameQueue(int width, int height, int buffers, TWork work)
    : FPixels(std::size_t(width) * std::size_t(height)),
      FBuffers(std::size_t(std::max(buffers, 1)), std::vector<std::uint32_t>(FPixels)),
      FCounts(FBuffers.size(), 1),
      FWork(std::move(work)) {
  // Started last, when all the worker uses exists.
  FThread = std::thread([this] { Worker(); });
}

TFrameQueue::~TFrameQueue() {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FStopping = true;
  }
  FChanged.notify_all();
  if (FThread.joinable()) FThread.join();
}

void TFrameQueue::Push(const TBitmap& frame, std::int64_t count) {
  std::size_t slot;
  {
    std::unique_lock<std::mutex> lock(FMutex);
    FChanged.wait(lock, [&] { return FFilled < FBuffers.size() || FFailure; });
    RethrowFailure();
    // With 3 buffers, FFirst 2 and FFilled 2, the slot is 4 % 3 = 1.
    slot = (FFirst + FFilled) % FBuffers.size();
  }
  // The worker never touches a buffer that is not full.
  std::memcpy(FBuffers[slot].data(), frame.Data(), FPixels * sizeof(std::uint32_t));
  FCounts[slot] = count;
  {
    std::lock_guard<std::mutex> lock(FMutex);
    // Only now may the worker see the slot, with its pixels and count complete.
    ++FFilled;
  }
  FChanged.notify_all();
}

void TFrameQueue::Close() {
  {
    std::unique_lock<std::mutex> lock(FMutex);
    FClosing = true;
    FChanged.notify_all();
    FChanged.wait(lock, [&] { return FFilled == 0 || FFailure; });
  }
  // Joined without the lock, which the worker needs to leave.
  FThread.join();
  RethrowFailure();
}

void TFrameQueue::RethrowFailure() {
  if (FFailure) std::rethrow_exception(FFailure);
}

void TFrameQueue::Worker() {
  for (;;) {
    std::size_t slot;
    std::int64_t index, count;
    {
      std::unique_lock<std::mutex> lock(FMutex);
      FChanged.wait(lock, [&] { return FFilled > 0 || FClosing || FStopping; });
      // When closing, the worker returns only once the ring is empty.
      if (FStopping || FFilled == 0) return;
      slot = FFirst;
      count = FCounts[slot];
      index = FNextIndex;
      FNextIndex += count;
    }
    try {
      FWork(FBuffers[slot].data(), index, count);
    } catch (...) {
      std::lock_guard<std::mutex> lock(FMutex);
      FFailure = std::current_exception();
      FChanged.notify_all();
      return;
    }
    {
      std::lock_guard<std::mutex> lock(FMutex);
      // The slot is freed after the work, so Push cannot overwrite pixels still being read.
      FFirst = (FFirst + 1) % FBuffers.size();
      --FFilled;
    }
    FChanged.notify_all();
  }
}
