#include "media/EncodeQueue.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cstring>

namespace {

// One buffer per thread being encoded, and a few for the drawing thread to
// fill meanwhile.
constexpr int kSpareBuffers = 2;

// The interruption signals go to the drawing thread, whose handler removes
// the temporary output; an encoding thread never runs it.
void BlockInterruptions() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, s);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void CopyFrame(const TBitmap& from, TBitmap& to) {
  if (to.Width() != from.Width() || to.Height() != from.Height())
    to.SetSize(from.Width(), from.Height());
  const std::size_t pixels = std::size_t(from.Width()) * std::size_t(from.Height());
  if (pixels > 0) std::memcpy(to.Data(), from.Data(), pixels * sizeof(std::uint32_t));
}

}  // namespace

TEncodeQueue::TEncodeQueue(int threads, TEncode encode) : FEncode(std::move(encode)) {
  threads = std::max(threads, 1);
  FJobs = std::vector<TJob>(std::size_t(threads + kSpareBuffers));
  for (TJob& job : FJobs) FFree.push_back(&job);
  FWaiting.resize(FJobs.size());
  FThreads.reserve(std::size_t(threads));
  for (int i = 0; i < threads; ++i) FThreads.emplace_back([this] { Work(); });
}

TEncodeQueue::~TEncodeQueue() {
  {
    std::lock_guard lock(FMutex);
    FStopping = true;
  }
  FChanged.notify_all();
  for (std::thread& t : FThreads) t.join();
}

int TEncodeQueue::ThreadsForMachine() {
  const int cores = int(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 1, 8);
}

void TEncodeQueue::Add(const TBitmap& frame) {
  std::unique_lock lock(FMutex);
  FChanged.wait(lock, [this] { return (!FFree.empty() && !FFailure) || Failed(); });
  RethrowFailure();
  TJob* job = FFree.back();
  FFree.pop_back();
  lock.unlock();
  // The buffer is ours alone until it is queued.
  CopyFrame(frame, job->Frame);
  lock.lock();
  job->Index = FNext++;
  FWaiting[(FFirstWaiting + FWaitingCount++) % FWaiting.size()] = job;
  lock.unlock();
  FChanged.notify_all();
}

void TEncodeQueue::Finish() {
  std::unique_lock lock(FMutex);
  FChanged.wait(lock, [this] { return (FWaitingCount == 0 && FBusy == 0) || Failed(); });
  RethrowFailure();
}

bool TEncodeQueue::Failed() const {
  // The threads take frames in order: once none is busy, every frame before
  // a failed one is written, and the failure named is the first frame's, as
  // when frames are written one after another.
  return FFailure && FBusy == 0;
}

void TEncodeQueue::RethrowFailure() {
  if (FFailure) std::rethrow_exception(FFailure);
}

void TEncodeQueue::Work() {
  BlockInterruptions();
  std::unique_lock lock(FMutex);
  for (;;) {
    FChanged.wait(lock, [this] { return FStopping || (FWaitingCount > 0 && !FFailure); });
    if (FStopping) return;
    TJob* job = FWaiting[FFirstWaiting];
    FFirstWaiting = (FFirstWaiting + 1) % FWaiting.size();
    --FWaitingCount;
    ++FBusy;
    lock.unlock();
    std::exception_ptr failure;
    try {
      FEncode(job->Frame, job->Index);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    --FBusy;
    if (failure && (!FFailure || job->Index < FFailedIndex)) {
      FFailure = failure;
      FFailedIndex = job->Index;
    }
    FFree.push_back(job);
    FChanged.notify_all();
  }
}
