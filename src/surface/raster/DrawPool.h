#pragma once
// The drawing threads: made once, when a batch first needs them, and kept for
// the life of the process (only more are added when more are asked for). One job runs at a time; the
// thread that runs it takes parts too.
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "quendle/surface/raster/Bitmap.h"
#include "quendle/surface/raster/DrawThreads.h"

namespace quendle {

namespace raster {

class TDrawPool {
 public:
  static TDrawPool& Shared();

  // Runs every part of the job, with up to helpers drawing threads besides
  // the calling one. Returns false, having run nothing, when another job is
  // running. The first exception thrown in a part is thrown here, once every
  // part has run.
  bool Run(const IPartedJob& job, int helpers);

 private:
  TDrawPool() = default;
  // Starts threads up to helpers; returns how many there are, at most helpers.
  int Grow(int helpers);
  void Serve();
  void RunParts();

  std::mutex FPlaying;  // held while a job runs
  std::mutex FMutex;    // guards what follows
  std::condition_variable FWake, FDone;
  std::vector<std::thread> FThreads;
  std::vector<std::unique_ptr<TBitmap>> FScratches;  // the threads' scratch bands
  const IPartedJob* FJob = nullptr;
  std::atomic<int> FNextPart{0};
  int FPartCount = 0;
  int FTickets = 0;  // helpers still to join the job
  int FActive = 0;   // helpers running it
  std::exception_ptr FError;
};

}  // namespace raster

}  // namespace quendle
