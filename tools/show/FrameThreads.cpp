/*
 * Turns a frame's pixel count into a number of threads, between one and what the machine has, and
 * leaves a number set by the environment alone.
 */
#include "FrameThreads.h"

#include <algorithm>

#include "quendle/surface/raster/DrawThreads.h"

namespace {

constexpr std::int64_t kPixelsPerThread = 1920 * 1080 / 4;

}  // namespace

int FrameThreadsFor(int width, int height, int machineThreads) {
  const std::int64_t pixels = std::int64_t(std::max(width, 1)) * std::max(height, 1);
  // Rounds up: 1280 x 720 is 921600 pixels, over 518400 gives 2.
  const std::int64_t wanted = (pixels + kPixelsPerThread - 1) / kPixelsPerThread;
  return int(std::clamp<std::int64_t>(wanted, 1, std::max(machineThreads, 1)));
}

void UseFrameThreadsFor(int width, int height) {
  if (DrawThreadsFromEnvironment() != 0) return;
  SetDrawThreads(FrameThreadsFor(width, height, MachineDrawThreads()));
}
