// The show's next picture fitted on a worker thread: the pictures come in
// order, each fitted on another thread, and a failure reaches the taker of
// that picture.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "showengine/FittedAhead.h"

namespace {

TEST(FittedAhead, PicturesComeInOrderOneAhead) {
  std::vector<std::size_t> loaded;
  std::atomic<std::thread::id> worker{};
  TFittedAhead ahead(3, 4, 2, [&](std::size_t i, TBitmap& frame) {
    worker = std::this_thread::get_id();
    loaded.push_back(i);
    for (int p = 0; p < 8; ++p) frame.Data()[p] = std::uint32_t(100 * i + std::size_t(p));
  });
  TBitmap frame(4, 2);
  for (std::uint32_t i = 0; i < 3; ++i) {
    ahead.TakeNext(frame);
    EXPECT_NE(worker.load(), std::this_thread::get_id());
    for (int p = 0; p < 8; ++p) ASSERT_EQ(frame.Data()[p], 100 * i + std::uint32_t(p)) << i;
  }
  EXPECT_EQ(loaded, (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_THROW(ahead.TakeNext(frame), std::logic_error);  // none left
}

TEST(FittedAhead, FailureReachesTheTakerOfThatPicture) {
  TFittedAhead ahead(3, 2, 2, [](std::size_t i, TBitmap&) {
    if (i == 1) throw std::runtime_error("picture 2 cannot be read");
  });
  TBitmap frame(2, 2);
  EXPECT_NO_THROW(ahead.TakeNext(frame));
  EXPECT_THROW(ahead.TakeNext(frame), std::runtime_error);
}

}  // namespace
