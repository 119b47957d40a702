#include "surface/raster/DrawPool.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "surface/raster/DrawBatch.h"
#include "surface/raster/ThreadScratch.h"

namespace quendle {

namespace raster {

namespace {

// How long a thread looks for the next job, or the caller for the last parts,
// before it sleeps.
constexpr auto kSpinTime = std::chrono::microseconds(50);

// The claim of a job being set up: no part count reaches it.
constexpr std::uint32_t kClosed = UINT32_MAX;

std::uint64_t Tagged(std::uint32_t generation, std::uint32_t count) {
  return std::uint64_t(generation) << 32 | count;
}
std::uint32_t GenerationOf(std::uint64_t tagged) { return std::uint32_t(tagged >> 32); }
std::uint32_t CountOf(std::uint64_t tagged) { return std::uint32_t(tagged); }

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Spins until done() holds (true) or the spin time has passed (false),
// giving the processor away now and then to threads that have work.
template <class Done>
bool SpinUntil(const Done& done) {
  const auto until = std::chrono::steady_clock::now() + kSpinTime;
  for (int i = 1;; ++i) {
    if (done()) return true;
    Pause();
    if (i % 64 == 0) {
      if (std::chrono::steady_clock::now() >= until) return done();
      std::this_thread::yield();
    }
  }
}

}  // namespace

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
      std::unique_ptr<TThreadScratch> scratch = MakeThreadScratch();
      FThreads.emplace_back([this, own = scratch.get()] {
        UseThreadScratch(own);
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
  const int parts = job.Parts();
  const std::uint32_t generation = FGeneration.load(std::memory_order_relaxed) + 1;
  // A thread that read the last job's exhausted claim before this job's part
  // count could take that count for the last job's and claim a part it never
  // had: the claim is closed first, and a thread that sees the new count (the
  // fences pair up) sees the closed claim, which its claim no longer matches.
  FClaims.store(Tagged(generation, kClosed), std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  FJob.store(&job, std::memory_order_relaxed);
  FPartCount.store(parts, std::memory_order_relaxed);
  FDone.store(0, std::memory_order_relaxed);
  FError = nullptr;
  FClaims.store(Tagged(generation, 0), std::memory_order_release);
  FTickets.store(Tagged(generation, std::uint32_t(helpers)), std::memory_order_release);
  FGeneration.store(generation, std::memory_order_release);
  // Threads still looking for work take their tickets unwoken; a wake-up
  // finds only sleeping ones.
  for (int i = 0; i < helpers; ++i) FGeneration.notify_one();
  RunClaims(generation);
  WaitForParts(parts);
  FTickets.store(Tagged(generation, 0), std::memory_order_relaxed);
  std::exception_ptr error = std::move(FError);
  FError = nullptr;
  if (error) std::rethrow_exception(error);
  return true;
}

void TDrawPool::WaitForParts(int parts) {
  auto done = [&] { return FDone.load(std::memory_order_acquire) == parts; };
  if (SpinUntil(done)) return;
  for (int seen; (seen = FDone.load(std::memory_order_acquire)) != parts;)
    FDone.wait(seen, std::memory_order_acquire);
}

bool TDrawPool::TakeTicket(std::uint32_t generation) {
  std::uint64_t tickets = FTickets.load(std::memory_order_acquire);
  while (GenerationOf(tickets) == generation && CountOf(tickets) > 0)
    if (FTickets.compare_exchange_weak(tickets, tickets - 1, std::memory_order_acq_rel))
      return true;
  return false;
}

void TDrawPool::RunClaims(std::uint32_t generation) {
  std::uint64_t claims = FClaims.load(std::memory_order_acquire);
  for (;;) {
    // A claim of another generation, or past the job's parts, ends the
    // thread's share; the job it read is then never used.
    if (GenerationOf(claims) != generation) return;
    const int parts = FPartCount.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (CountOf(claims) >= std::uint32_t(parts)) return;
    if (!FClaims.compare_exchange_weak(claims, claims + 1, std::memory_order_acq_rel)) continue;
    try {
      FJob.load(std::memory_order_relaxed)->Run(int(CountOf(claims)));
    } catch (...) {
      // The other parts go on; the first failure is reported to the caller.
      std::lock_guard<std::mutex> lock(FErrorMutex);
      if (!FError) FError = std::current_exception();
    }
    if (FDone.fetch_add(1, std::memory_order_acq_rel) + 1 == parts) FDone.notify_one();
    claims = FClaims.load(std::memory_order_acquire);
  }
}

void TDrawPool::Serve() {
  std::uint32_t seen = 0;
  for (;;) {
    auto published = [&] { return FGeneration.load(std::memory_order_acquire) != seen; };
    if (!SpinUntil(published)) {
      FGeneration.wait(seen, std::memory_order_acquire);
      continue;
    }
    seen = FGeneration.load(std::memory_order_acquire);
    if (TakeTicket(seen)) RunClaims(seen);
  }
}

}  // namespace raster

}  // namespace quendle
