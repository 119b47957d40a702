#pragma once
// The drawing threads: made once, when a batch first needs them, and kept for
// the life of the process (only more are added when more are asked for). One
// job runs at a time; the thread that runs it takes parts too.
//
// A job is published as a generation number: the threads wanted take a
// ticket of that generation and claim its parts one by one with an atomic
// counter tagged with the generation, so a thread that comes late (woken
// after the job is done, or preempted) claims nothing and never touches a
// finished job. The caller waits for the parts to be done, not for the
// threads: a thread that was wanted but is not running holds nobody up. A
// thread looks for the next job a short while before it sleeps, since a
// frame's jobs follow one another within microseconds and waking a sleeping
// thread takes a system call and tens of microseconds.
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "quendle/surface/raster/Bitmap.h"
#include "quendle/surface/raster/DrawThreads.h"

namespace quendle {

namespace raster {

struct TThreadScratch;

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
  // Takes one of generation's tickets; false when none is left.
  bool TakeTicket(std::uint32_t generation);
  // Claims and runs parts of generation's job until none is left.
  void RunClaims(std::uint32_t generation);
  void WaitForParts(int parts);

  std::mutex FPlaying;  // held while a job runs
  std::vector<std::thread> FThreads;
  std::vector<std::unique_ptr<TThreadScratch>> FScratches;  // the threads' own
  // The job: written before its generation is published, read by a thread
  // only after it has claimed one of its parts.
  std::atomic<const IPartedJob*> FJob{nullptr};
  std::atomic<int> FPartCount{0};
  std::atomic<std::uint32_t> FGeneration{0};  // the last job published
  std::atomic<std::uint64_t> FTickets{0};     // generation << 32 | helpers still wanted
  std::atomic<std::uint64_t> FClaims{0};      // generation << 32 | the next part
  std::atomic<int> FDone{0};                  // parts of the job done
  std::mutex FErrorMutex;
  std::exception_ptr FError;  // the first failure of the job
};

}  // namespace raster

}  // namespace quendle
