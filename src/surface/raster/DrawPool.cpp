#include "surface/raster/DrawPool.h"

#include <algorithm>
#include <system_error>

#include "surface/raster/DrawBatch.h"

namespace quendle {


namespace raster {

TDrawPool& TDrawPool::Shared() {
  // Never destroyed: its threads wait for work until the process ends, and a
  // process forked from this one (which has none of them) never joins them.
  static TDrawPool* pool = new TDrawPool;
  return *pool;
}

int TDrawPool::Grow(int helpers) {
  try {
    FScratches.reserve(std::size_t(helpers));
    while (int(FThreads.size()) < helpers) {
      std::unique_ptr<TBitmap> scratch = MakeBandScratch();
      FThreads.emplace_back([this, own = scratch.get()] {
        UseBandScratch(own);
        Serve();
      });
      FScratches.push_back(std::move(scratch));
    }
  } catch (const std::system_error&) {
    // No more threads to be had: the batch plays with those there are.
  }
  return std::min(helpers, int(FThreads.size()));
}

bool TDrawPool::Run(const IPartedJob& job, int helpers) {
  std::unique_lock<std::mutex> playing(FPlaying, std::try_to_lock);
  if (!playing.owns_lock()) return false;
  helpers = Grow(helpers);
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FJob = &job;
    FPartCount = job.Parts();
    FNextPart.store(0, std::memory_order_relaxed);
    FTickets = helpers;
    FError = nullptr;
  }
  for (int i = 0; i < helpers; ++i) FWake.notify_one();
  RunParts();
  std::exception_ptr error;
  {
    std::unique_lock<std::mutex> lock(FMutex);
    FTickets = 0;  // a helper not awake yet has nothing left to draw
    FDone.wait(lock, [this] { return FActive == 0; });
    FJob = nullptr;
    error = FError;
    FError = nullptr;
  }
  if (error) std::rethrow_exception(error);
  return true;
}

void TDrawPool::RunParts() {
  for (int part; (part = FNextPart.fetch_add(1, std::memory_order_relaxed)) < FPartCount;) {
    try {
      FJob->Run(part);
    } catch (...) {
      // The other parts go on; the first failure is reported to the caller.
      std::lock_guard<std::mutex> lock(FMutex);
      if (!FError) FError = std::current_exception();
    }
  }
}

void TDrawPool::Serve() {
  std::unique_lock<std::mutex> lock(FMutex);
  for (;;) {
    FWake.wait(lock, [this] { return FTickets > 0; });
    --FTickets;
    ++FActive;
    lock.unlock();
    RunParts();
    lock.lock();
    if (--FActive == 0) FDone.notify_one();
  }
}

}  // namespace raster

}  // namespace quendle
