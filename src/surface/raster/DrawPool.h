#pragma once
// The drawing threads: made once, when a batch first needs them, and kept
// (only more are added when more are asked for). One batch plays at a time;
// the thread that plays it draws bands too.
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace raster {

class TDrawBatch;

class TDrawPool {
 public:
  static TDrawPool& Shared();
  ~TDrawPool();

  // Plays every band of the batch, with up to helpers drawing threads besides
  // the calling one. Returns false, having drawn nothing, when another batch
  // is playing. An exception thrown in a band is thrown here.
  bool Play(const TDrawBatch& batch, int helpers);

 private:
  TDrawPool() = default;
  // Starts threads up to helpers; returns how many there are, at most helpers.
  int Grow(int helpers);
  void Serve();
  void DrawBands();

  std::mutex FPlaying;  // held while a batch plays
  std::mutex FMutex;    // guards what follows
  std::condition_variable FWake, FDone;
  std::vector<std::thread> FThreads;
  const TDrawBatch* FBatch = nullptr;
  std::atomic<int> FNextBand{0};
  int FBandCount = 0;
  int FTickets = 0;  // helpers still to join the batch
  int FActive = 0;   // helpers drawing it
  bool FStop = false;
  std::exception_ptr FError;
};

}  // namespace raster
