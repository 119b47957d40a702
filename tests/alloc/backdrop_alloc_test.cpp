// With a backdrop, as without one, a frame allocates nothing after frame 0:
// the work image and the backdrop's scratch keep their buffers, resized only
// when a size changes. Every effect, on its first run, frame by frame, on one
// drawing thread and on several.
#include <gtest/gtest.h>

#include <memory>

#include "BackdropKit.h"
#include "CountingNew.h"
#include "quendle/HeadlessHost.h"
#include "quendle/Quendle.h"
#include "quendle/QuendleInternal.h"
#include "quendle/base/Rtl.h"
#include "quendle/surface/raster/Canvas.h"
#include "quendle/surface/object/Controls.h"
#include "quendle/surface/raster/DrawThreads.h"
#include "surface/raster/DrawBatch.h"
#include "quendle/headless/ManualClock.h"

namespace {

TImage* HiddenPicture(TComponent* owner, std::unique_ptr<TBitmap> bitmap) {
  auto* image = new TImage(owner);
  image->SetVisible(false);
  image->AutoSize = true;
  image->Picture().SetGraphic(std::move(bitmap));
  return image;
}

// Every effect's first run, frame by frame: the allocations after frame 0.
void ExpectNoFrameAfterTheFirstAllocates(bool withBackdrop) {
  // The caption's font is loaded once per process, on the first caption.
  TBitmap scratch(1, 1);
  scratch.Canvas()->TextOut(0, 0, "TQuendle Demo");

  TManualClockScope clock;
  rtl::SetRandSeed(0);
  THeadlessHost host(400, 300);
  TQuendle* box = &host.Box();
  host.SetBoxSize(240, 180);
  box->Color = kGround;
  box->Paint();
  host.BindPicture(PictureWithoutBlack(160, 100));
  if (withBackdrop) box->SetBackdrop(HiddenPicture(&host.Form(), BackdropPicture(200, 150)));
  for (const TEffectCase& e : kBackdropCases) {
    SCOPED_TRACE(e.Name);
    box->SetTipSize(e.TipSize);
    box->SetStep(e.Step);
    box->SetEndRate(e.EndRate);
    e.Start(*box);
    std::uint64_t later = 0;
    int frames = 0;
    while (box->Effect() != kIdle && frames <= e.Step) {
      const bool first = box->Count() == 0;
      const std::uint64_t before = AllocationCount();
      Inside(*box).TimerTick(nullptr);
      if (!first) later += AllocationCount() - before;
      ++frames;
    }
    EXPECT_EQ(frames, e.Step + 1);
    EXPECT_EQ(later, 0u);
  }
}

TEST(BackdropAllocation, NoFrameAfterTheFirstAllocates) {
  SetDrawThreads(1);
  ExpectNoFrameAfterTheFirstAllocates(true);
  SetDrawThreads(0);
}

// On several drawing threads, with every batch played on all of them and bands
// of one row, covered bands drawn aside (as large bitmaps' are) or not: the
// batch's buffers, the threads and their scratch bands are made on the first
// frame drawn so, and kept; the tiles placed at once keep theirs.
TEST(BandedAllocation, NoFrameAfterTheFirstAllocatesOnSeveralThreads) {
  SetDrawThreads(4);
  raster::SetBandTuning(0, 1);
  for (const std::int64_t composedFrom : {std::int64_t(0), std::int64_t(-1)}) {
    raster::SetComposedBytes(composedFrom);
    ExpectNoFrameAfterTheFirstAllocates(true);
    ExpectNoFrameAfterTheFirstAllocates(false);
  }
  raster::SetBandTuning(-1, -1);
  SetDrawThreads(0);
}

}  // namespace
