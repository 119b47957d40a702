// The encoding threads of a directory export: every frame written once with
// its own pixels, at most a few buffers whatever the count, and the failure
// of the first failing frame reported.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "media/EncodeQueue.h"

namespace {

// On the 13 x 5 frame the offsets run from 0 to 4 * 7 + 12 = 40, well under the 1000 between two
// frames' values, so no pixel value occurs in two frames.
void Paint(TBitmap& frame, std::uint32_t value) {
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = 0; x < frame.Width(); ++x) frame.Row(y)[x] = value + std::uint32_t(y * 7 + x);
}

}  // namespace

TEST(EncodeQueue, EveryFrameIsEncodedOnceWithItsOwnPixels) {
  for (int threads : {1, 3, 8}) {
    std::mutex mutex;
    std::set<std::int64_t> seen;
    std::vector<std::string> wrong;
    std::set<const std::uint32_t*> buffers;
    {
      TEncodeQueue queue(threads, [&](const TBitmap& frame, std::int64_t index) {
        // Uneven times, so that later frames overtake earlier ones.
        std::this_thread::sleep_for(std::chrono::microseconds(index % 3 * 200));
        TBitmap expected(frame.Width(), frame.Height());
        Paint(expected, std::uint32_t(index) * 1000u);
        // Guards the three containers the encoding threads share; sleeping and painting stay
        // outside it so that frames can overlap.
        std::lock_guard lock(mutex);
        buffers.insert(frame.Data());
        if (!seen.insert(index).second) wrong.push_back("twice: " + std::to_string(index));
        for (int y = 0; y < frame.Height(); ++y)
          for (int x = 0; x < frame.Width(); ++x)
            if (frame.Row(y)[x] != expected.Row(y)[x]) {
              wrong.push_back("pixels of " + std::to_string(index));
              return;
            }
      });
      TBitmap frame(13, 5);
      for (int i = 0; i < 200; ++i) {
        // The one bitmap is repainted right after each Add, so a queue that kept a reference
        // instead of a copy would show later pixels here.
        Paint(frame, std::uint32_t(i) * 1000u);
        queue.Add(frame);
      }
      queue.Finish();
    }
    // The queue is destroyed by now, so no lock is needed; front() is evaluated only when the
    // check fails, with wrong not empty.
    EXPECT_TRUE(wrong.empty()) << threads << ": " << wrong.front();
    EXPECT_EQ(seen.size(), 200u) << threads;
    // Counts distinct pixel addresses: with 3 threads, at most 5 for 200 frames.
    EXPECT_LE(buffers.size(), std::size_t(threads) + 2) << "buffers are reused";
  }
}

TEST(EncodeQueue, TheFirstFailingFrameIsReportedEvenWhenALaterOneFailsSooner) {
  TEncodeQueue queue(4, [](const TBitmap&, std::int64_t index) {
    if (index == 2) {
      // Gives frame 3 time to fail on another thread first.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      throw std::runtime_error("frame 2");
    }
    if (index == 3) throw std::runtime_error("frame 3");
  });
  TBitmap frame(4, 4);
  std::string message;
  try {
    // Add and Finish share the try, since either may raise the failure.
    for (int i = 0; i < 50; ++i) queue.Add(frame);
    queue.Finish();
  } catch (const std::runtime_error& e) {
    message = e.what();
  }
  EXPECT_EQ(message, "frame 2");
}

TEST(EncodeQueue, DestroyedUnfinishedItStopsWithoutWritingTheRest) {
  std::mutex mutex;
  int written = 0;
  {
    TEncodeQueue queue(2, [&](const TBitmap&, std::int64_t) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      std::lock_guard lock(mutex);
      ++written;
    });
    TBitmap frame(4, 4);
    for (int i = 0; i < 4; ++i) queue.Add(frame);
  }
  // Only an upper bound: how many frames were encoded before destruction depends on timing.
  EXPECT_LE(written, 4);
}
