// Turning a picture upright by its EXIF orientation, next to a plain copy of
// the same picture into a new frame: the turn should run at the speed of
// memory, within twice the copy's time. The picture's side is
// QUENDLE_TURN_SIDE (default 8192: 256 MiB of pixels).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "picture/Decoders.h"

namespace {

int Side() {
  const char* side = std::getenv("QUENDLE_TURN_SIDE");
  return side ? std::max(64, std::atoi(side)) : 8192;
}

TDecodedImage Picture() {
  const int side = Side();
  TDecodedImage image{side, side, std::vector<std::uint32_t>(std::size_t(side) * std::size_t(side))};
  for (std::size_t i = 0; i < image.Pixels.size(); ++i) image.Pixels[i] = std::uint32_t(i * 2654435761u) >> 8;
  return image;
}

const TDecodedImage& SharedPicture() {
  static const TDecodedImage picture = Picture();
  return picture;
}

void SetBytes(benchmark::State& state) {
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(SharedPicture().Pixels.size()) * 4);
}

// The copy a turn is measured against: the picture into a frame of its own.
void PlainCopy(benchmark::State& state) {
  for (auto _ : state) {
    TDecodedImage copy = SharedPicture();
    benchmark::DoNotOptimize(copy.Pixels.data());
  }
  SetBytes(state);
}

void TurnUprightBy(benchmark::State& state) {
  const int orientation = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    TDecodedImage image = SharedPicture();
    state.ResumeTiming();
    TDecodedImage turned = TurnUpright(std::move(image), orientation);
    benchmark::DoNotOptimize(turned.Pixels.data());
    state.PauseTiming();
    turned = TDecodedImage{};  // freed outside the measured time, as the copy's frame is not
    state.ResumeTiming();
  }
  SetBytes(state);
}

}  // namespace

BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TurnUprightBy)->DenseRange(2, 8)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
