#pragma once
// Drawing a frame on several threads. Inside a TBandedDrawing scope the drawing
// calls of the thread that opened it are recorded in order and drawn by the
// drawing threads, each on its own bands of destination rows; the pixels are
// those of drawing the calls one after the other, whatever the number of
// threads, and observers see every call as it is made. With one drawing thread
// a scope does nothing and every call is drawn at once, as outside a scope.
//
// The number of drawing threads comes from the environment variable
// QUENDLE_THREADS (a whole number from 1 to 64; 1 draws everything on the
// calling thread), else from the machine's processors (at most 16), unless a
// program sets it. The threads are started once, when first needed, and kept.
#include <cstdint>

#include "quendle/surface/Export.h"

namespace quendle {

// The number of threads that draw a frame (the calling thread among them).
QUENDLE_SURFACE_EXPORT int DrawThreads();
// Sets that number (clamped to 1..64); 0 goes back to the environment's or
// the machine's. Takes effect at the next scope opened.
QUENDLE_SURFACE_EXPORT void SetDrawThreads(int count);
// The number the machine's processors give (at most 16), taken when neither
// the program nor QUENDLE_THREADS sets one.
QUENDLE_SURFACE_EXPORT int MachineDrawThreads();
// The number QUENDLE_THREADS names, or 0 when it is unset or not a whole
// number from 1 to 64.
QUENDLE_SURFACE_EXPORT int DrawThreadsFromEnvironment();

// Work cut into parts that may run at once, on any threads, in any order.
class QUENDLE_SURFACE_EXPORT IPartedJob {
 public:
  virtual ~IPartedJob() = default;
  virtual int Parts() const = 0;
  virtual void Run(int part) const = 0;
};

// Runs every part of the job on the drawing threads (the calling one among
// them), or on the calling thread alone, in order, when one thread draws or
// the drawing threads are busy. Returns when every part has run; the first
// exception a part threw is then thrown here.
QUENDLE_SURFACE_EXPORT void RunParts(const IPartedJob& job);

// RunParts for a callable: part(k) for k in [0, parts).
template <class F>
void ForEachPart(int parts, const F& part) {
  struct TJob final : IPartedJob {
    TJob(int n, const F& f) : Count(n), Part(f) {}
    int Parts() const override { return Count; }
    void Run(int k) const override { Part(k); }
    int Count;
    const F& Part;
  } job(parts, part);
  RunParts(job);
}

class QUENDLE_SURFACE_EXPORT TBandedDrawing {
 public:
  // Opens recording on this thread when more than one thread draws, no scope
  // is open on it already (an inner scope then does nothing), and the pixels
  // the scope is expected to draw are enough to keep a second thread busy (a
  // small frame costs less drawn at once than handed round).
  explicit TBandedDrawing(std::int64_t pixels = INT64_MAX);
  // Finish().
  ~TBandedDrawing();
  TBandedDrawing(const TBandedDrawing&) = delete;
  TBandedDrawing& operator=(const TBandedDrawing&) = delete;

  // Draws everything recorded and closes recording: later calls are drawn at once.
  void Finish();
  // Whether this scope records.
  bool Recording() const { return FOpened; }

 private:
  bool FOpened = false;
};

}  // namespace quendle
