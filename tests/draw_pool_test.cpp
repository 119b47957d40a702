// The drawing threads run every part of a job exactly once, whatever the
// number of threads and parts, with jobs following one another faster than
// threads wake and with threads that come late; a failing part is reported
// after every other part has run; a job started inside a part, or on another
// thread while one runs, is run too.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "quendle/surface/raster/DrawThreads.h"

namespace {

struct TThreadsScope {
  explicit TThreadsScope(int threads) { SetDrawThreads(threads); }
  ~TThreadsScope() { SetDrawThreads(0); }
};

// Runs a job of `parts` parts and checks that each ran once.
void ExpectEachPartOnce(int parts, bool slowParts) {
  std::vector<std::atomic<int>> runs(static_cast<std::size_t>(parts));
  ForEachPart(parts, [&](int k) {
    // Now and then a part takes long enough for threads to come late.
    if (slowParts && k % 7 == 3) std::this_thread::sleep_for(std::chrono::microseconds(200));
    runs[std::size_t(k)].fetch_add(1, std::memory_order_relaxed);
  });
  int wrong = 0;
  for (const std::atomic<int>& r : runs) wrong += r.load() != 1;
  EXPECT_EQ(wrong, 0) << parts << " parts";
}

TEST(DrawPool, EveryPartOfEveryJobRunsOnce) {
  for (const int threads : {2, 3, 8, 16}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    TThreadsScope scope(threads);
    for (int job = 0; job < 400; ++job) ExpectEachPartOnce(1 + job % 70, false);
    for (int job = 0; job < 20; ++job) ExpectEachPartOnce(64, true);
    ExpectEachPartOnce(4096, false);
    ExpectEachPartOnce(0, false);
  }
}

TEST(DrawPool, JobsAfterAPauseFindTheThreadsAsleepAndWakeThem) {
  TThreadsScope scope(6);
  for (int job = 0; job < 5; ++job) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // past the threads' search
    std::atomic<int> threadsSeen{0};
    std::vector<std::atomic<int>> runs(60);
    ForEachPart(60, [&](int k) {
      runs[std::size_t(k)].fetch_add(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      threadsSeen.fetch_add(1);
    });
    for (const std::atomic<int>& r : runs) ASSERT_EQ(r.load(), 1);
    EXPECT_EQ(threadsSeen.load(), 60);
  }
}

TEST(DrawPool, AFailingPartIsThrownOnceEveryOtherPartHasRun) {
  TThreadsScope scope(4);
  for (int round = 0; round < 50; ++round) {
    std::vector<std::atomic<int>> runs(40);
    EXPECT_THROW(ForEachPart(40,
                             [&](int k) {
                               runs[std::size_t(k)].fetch_add(1);
                               if (k % 13 == 5) throw std::runtime_error("part failed");
                             }),
                 std::runtime_error);
    for (const std::atomic<int>& r : runs) ASSERT_EQ(r.load(), 1);
  }
  ExpectEachPartOnce(40, false);  // and the threads go on
}

TEST(DrawPool, JobsInsideAPartAndFromTwoThreadsAtOnceRunWhole) {
  TThreadsScope scope(4);
  std::atomic<int> inner{0};
  ForEachPart(8, [&](int) { ForEachPart(5, [&](int) { inner.fetch_add(1); }); });
  EXPECT_EQ(inner.load(), 40);

  std::atomic<int> total{0};
  auto jobs = [&total] {
    for (int job = 0; job < 300; ++job) ForEachPart(9, [&](int) { total.fetch_add(1); });
  };
  std::thread other(jobs);
  jobs();
  other.join();
  EXPECT_EQ(total.load(), 2 * 300 * 9);
}

}  // namespace
