#pragma once
// Drawing on several threads in tests: a scope that sets the number of drawing
// threads and the band tuning, and puts both back at its end.
#include <cstdint>

#include "quendle/surface/raster/DrawThreads.h"
#include "surface/raster/DrawBatch.h"

struct TDrawThreadsScope {
  // Bands 2^rowsShift rows high; every batch plays on all threads; bands a
  // call covers are drawn aside whatever the bitmap's size.
  TDrawThreadsScope(int threads, int rowsShift, std::int64_t workPerThread = 1) {
    SetDrawThreads(threads);
    raster::SetBandTuning(rowsShift, workPerThread);
    raster::SetComposedBytes(0);
  }
  ~TDrawThreadsScope() {
    SetDrawThreads(0);
    raster::SetBandTuning(-1, -1);
    raster::SetComposedBytes(-1);
  }
  TDrawThreadsScope(const TDrawThreadsScope&) = delete;
  TDrawThreadsScope& operator=(const TDrawThreadsScope&) = delete;
};
