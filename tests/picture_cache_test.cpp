// The viewer's prefetch cache: what it prepares and in which order, how much it
// keeps for a long folder, sizes that change, and failures.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "show/PictureCache.h"

namespace {

using namespace std::chrono_literals;

// A preparer that makes a picture of the asked size whose first pixel tells
// the file's number, and records what it was asked for.
struct TRecorder {
  // Guards Asked, which the cache's workers append to and MostWantedFirst reads.
  std::mutex Mutex;
  std::vector<std::string> Asked;
  // Alive counts the calls now inside the preparer and MostAlive is its high-water mark, so a test
  // can check how many workers ran at once.
  std::atomic<int> Alive{0}, MostAlive{0};
  std::chrono::milliseconds Delay{0};

  // The returned function holds a pointer to this recorder, so the recorder must outlive the
  // cache. The tests declare it first, so that it is destroyed last.
  TPreparePicture Preparer() {
    return [this](const std::string& file, int w, int h, const std::atomic<bool>&) {
      const int alive = ++Alive;
      // A failed exchange reloads m with the current maximum, so the loop tests again and ends
      // once this count is stored or another thread has stored one at least as high.
      for (int m = MostAlive; alive > m && !MostAlive.compare_exchange_weak(m, alive);) {
      }
      {
        // Held for the append only: the delay below runs unlocked, so the workers' delays can
        // overlap.
        std::lock_guard lock(Mutex);
        Asked.push_back(file);
      }
      std::this_thread::sleep_for(Delay);
      // Counted down before the throw, so a failing file does not leave Alive raised.
      --Alive;
      if (file.find("bad") != std::string::npos) throw std::runtime_error("cannot read " + file);
      TPreparedPicture p;
      p.Image.Width = w;
      p.Image.Height = h;
      // "p7" gives 7. The "bad" names must have thrown by now, as stoul would fail on "ad1" with
      // another message. "p-1", which the long walk asks for at its start, is accepted: stoul
      // wraps the negative number.
      p.Image.Pixels.assign(std::size_t(w) * std::size_t(h), std::uint32_t(std::stoul(file.substr(1))));
      return p;
    };
  }
};

// Polls every millisecond and gives up after ten seconds with false, so a cache that never gets
// there fails the test instead of hanging it.
bool WaitFor(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!condition())
    if (std::chrono::steady_clock::now() > deadline) return false;
    else std::this_thread::sleep_for(1ms);
  return true;
}

std::string File(int i) { return "p" + std::to_string(i); }

TEST(PictureCache, PreparesWhatIsWantedForTheSizeAndKeepsIt) {
  TRecorder recorder;
  TPictureCache cache(recorder.Preparer(), 5);
  std::atomic<int> ready{0};
  cache.SetOnReady([&](const std::string&) { ++ready; });
  cache.Want({File(7), File(8), File(6)});
  // Time enough for a worker to start wrongly; the count must still be zero after it.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(cache.PreparedCount(), 0u) << "nothing is prepared before the size is known";
  cache.SetSize(32, 24);
  ASSERT_TRUE(WaitFor([&] { return ready == 3; }));
  for (int i : {6, 7, 8}) {
    const auto p = cache.Get(File(i));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Image.Width, 32);
    EXPECT_EQ(p->Image.Height, 24);
    EXPECT_EQ(p->Image.Pixels[0], std::uint32_t(i));
  }
  EXPECT_EQ(cache.Get(File(9)), nullptr);
  // Wanted again: nothing is prepared twice.
  cache.Want({File(8), File(7), File(6)});
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(cache.PreparedCount(), 3u);
  // A new size drops them and makes them again.
  cache.SetSize(16, 12);
  // Null is allowed here, since the picture may not have been made again yet; only a picture of
  // the old size is an error.
  if (const auto p = cache.Get(File(7))) {
    EXPECT_EQ(p->Image.Width, 16) << "never the old size";
  }
  // The count runs on across sizes: three pictures at 32x24 and three at 16x12 make 6.
  ASSERT_TRUE(WaitFor([&] { return cache.PreparedCount() == 6; }));
  ASSERT_TRUE(WaitFor([&] { return cache.Get(File(6)) != nullptr; }));
  EXPECT_EQ(cache.Get(File(6))->Image.Width, 16);
}

TEST(PictureCache, WalkingThroughAThousandPicturesKeepsAFew) {
  TRecorder recorder;
  recorder.Delay = 1ms;
  constexpr std::size_t kCapacity = 4;
  TPictureCache cache(recorder.Preparer(), kCapacity, 2);
  cache.SetSize(64, 48);
  std::size_t mostHeld = 0;
  // The last step is i = 994, which wants 994, 995, 993, 996, 997 and 998. With a capacity of 4,
  // the final two are left out.
  for (int i = 0; i < 1000; i += 7) {
    cache.Want({File(i), File(i + 1), File(i - 1), File(i + 2), File(i + 3), File(i + 4)});
    mostHeld = std::max(mostHeld, cache.Held());
  }
  ASSERT_TRUE(WaitFor([&] { return cache.Get(File(994)) != nullptr; }));
  ASSERT_TRUE(WaitFor([&] { return cache.Held() == kCapacity; }));
  // At most the wanted ones, and those the two workers were busy with.
  EXPECT_LE(mostHeld, kCapacity + 2);
  EXPECT_EQ(cache.Get(File(998)), nullptr) << "only the first four wanted are kept";
  EXPECT_EQ(cache.Get(File(0)), nullptr) << "pictures no longer wanted are dropped";
  EXPECT_LT(cache.PreparedCount(), 1000u) << "pictures skipped over are not all prepared";
  EXPECT_LE(recorder.MostAlive, 2);
}

TEST(PictureCache, MostWantedFirst) {
  TRecorder recorder;
  // With one worker, and the list in place before the size lets work begin, the order of Asked can
  // only come from the order of the list.
  TPictureCache cache(recorder.Preparer(), 5, 1);
  cache.Want({File(5), File(6), File(4)});
  cache.SetSize(8, 8);
  ASSERT_TRUE(WaitFor([&] { return cache.PreparedCount() == 3; }));
  std::lock_guard lock(recorder.Mutex);
  EXPECT_EQ(recorder.Asked, (std::vector<std::string>{File(5), File(6), File(4)}));
}

TEST(PictureCache, AFailureIsKeptAsItsReason) {
  TRecorder recorder;
  TPictureCache cache(recorder.Preparer(), 3);
  cache.SetSize(8, 8);
  cache.Want({"bad1", File(2)});
  ASSERT_TRUE(WaitFor([&] { return cache.Get("bad1") && cache.Get(File(2)); }));
  EXPECT_EQ(cache.Get("bad1")->Error, "cannot read bad1");
  EXPECT_TRUE(cache.Get("bad1")->Image.Pixels.empty());
  EXPECT_TRUE(cache.Get(File(2))->Error.empty());
}

TEST(PictureCache, EndsWhileWorkIsUnderWay) {
  TRecorder recorder;
  recorder.Delay = 20ms;
  {
    // The inner scope destroys the cache about 5 ms into preparations of 20 ms each, and the
    // recorder is still there to be read afterwards.
    TPictureCache cache(recorder.Preparer(), 5, 2);
    cache.SetOnReady([](const std::string&) {});
    cache.SetSize(8, 8);
    cache.Want({File(1), File(2), File(3), File(4)});
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(recorder.Alive, 0) << "no worker outlives the cache";
}

}  // namespace
