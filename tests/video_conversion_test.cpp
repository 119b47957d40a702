// The video encoder's colour conversion on libswscale's slice threads: the
// packets are byte for byte those of one thread at every thread count, and a
// run of identical frames converted once encodes as the frames given one by one.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "SlideshowPictures.h"
#include "media/VideoEncoder.h"

namespace {

using TPackets = std::vector<std::vector<std::uint8_t>>;

constexpr int kW = 640, kH = 360;

TVideoSettings Settings(int conversionThreads) {
  TVideoSettings s;
  s.Width = kW;
  s.Height = kH;
  s.ConversionThreads = conversionThreads;
  return s;
}

// Encodes runs of (picture, frames) and returns every packet's bytes.
TPackets Encode(const TVideoSettings& settings,
                const std::vector<std::pair<const TDecodedImage*, int>>& runs, bool oneByOne) {
  TVideoEncoder encoder(settings);
  TPackets packets;
  const TVideoEncoder::TPacketSink sink = [&](AVPacket* p) {
    packets.emplace_back(p->data, p->data + p->size);
  };
  std::int64_t index = 0;
  for (const auto& [picture, frames] : runs) {
    if (oneByOne)
      for (int i = 0; i < frames; ++i) encoder.Encode(picture->Pixels.data(), index + i, 1, sink);
    else
      encoder.Encode(picture->Pixels.data(), index, frames, sink);
    index += frames;
  }
  encoder.Flush(sink);
  return packets;
}

TEST(VideoConversion, EveryThreadCountGivesTheSamePackets) {
  const TDecodedImage a = PhotoPicture(kW, kH, 0), b = PhotoPicture(kW, kH, 1);
  const std::vector<std::pair<const TDecodedImage*, int>> runs = {{&a, 1}, {&b, 1}, {&a, 1}};
  const TPackets one = Encode(Settings(1), runs, true);
  ASSERT_FALSE(one.empty());
  for (int threads : {2, 3, 5, 15}) EXPECT_EQ(Encode(Settings(threads), runs, true), one) << threads;
}

// At the constant rate (the default here) a run converted once is the
// same video as its frames given one at a time.
TEST(VideoConversion, ARunConvertedOnceEncodesAsItsFrames) {
  const TDecodedImage a = PhotoPicture(kW, kH, 2), b = PhotoPicture(kW, kH, 3);
  const std::vector<std::pair<const TDecodedImage*, int>> runs = {{&a, 6}, {&b, 2}, {&a, 5}};
  const TPackets once = Encode(Settings(0), runs, false);
  EXPECT_EQ(once.size(), 13u);
  EXPECT_EQ(once, Encode(Settings(0), runs, true));
}

}  // namespace
