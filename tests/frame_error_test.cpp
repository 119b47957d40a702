// Exceptions escaping a timer tick: one raised while a frame is drawn, and one
// from an OnEffectEnd handler that has already chained the next effect. Each is
// reported once, the timer keeps running, and the component stays usable.
#include <gtest/gtest.h>

#include "QuendleFixture.h"
#include "TraceQuery.h"

namespace {

class FrameErrors : public QuendleTest {
 public:
  void SetUp() override {
    QuendleTest::SetUp();
    SetBox(283, 230);
    BindPicture(10, 10);
  }
};

}  // namespace

// A picture control far larger than its bitmap asks for more tiles than a grid
// may hold: the grid is left without a block, and the burst's first frame then
// fails on the grid's range test, tick after tick, at the same frame.
TEST_F(FrameErrors, FailingFrameIsReportedEachTickAndRetriedAtTheSameFrame) {
  Box->SetStep(3);
  Picture->AutoSize = false;
  Picture->SetBounds(0, 0, 30000, 30000);
  EXPECT_THROW(Box->SetTipSize(1), EDimError);
  EXPECT_FALSE(Inside(*Box).ScatterX().HasBlock());

  Box->BurstOut();
  Rec.Clear();
  Tick(3);
  EXPECT_EQ(Reports, std::vector<std::string>(3, "1-Index Is Over Range(0)"));
  EXPECT_EQ(Box->Effect(), kBurstOut);
  EXPECT_EQ(Box->Count(), 0) << "the frame is not counted";
  EXPECT_TRUE(Inside(*Box).Timer()->Enabled());
  // Each attempt got as far as clearing the box.
  EXPECT_EQ(CallsOn(Rec, TDrawOp::FillRect, Box->Canvas()).size(), 3u);

  // Once the grids fit again the effect runs from that frame to its end.
  Picture->SetBounds(0, 0, 10, 10);
  Box->SetTipSize(5);
  Tick(4);
  EXPECT_EQ(EndEvents, 1);
  EXPECT_EQ(Box->Effect(), kIdle);
  EXPECT_EQ(Reports.size(), 3u);
}

// The effect has already ended when the handler runs, so an effect the handler
// started before it threw plays on, and ends with its own event.
TEST_F(FrameErrors, HandlerThatChainsThenThrowsLeavesTheChainedEffectRunning) {
  Box->SetStep(1);
  int calls = 0;
  Box->SetOnEffectEnd([&](TObject*) {
    ++calls;
    if (calls == 1) {
      Box->SpinVir();
      throw std::runtime_error("handler failed after chaining");
    }
  });
  Box->Pause();
  Tick(2);
  EXPECT_EQ(Reports, std::vector<std::string>{"handler failed after chaining"});
  EXPECT_EQ(Box->Effect(), kSpinVir);
  EXPECT_EQ(Box->Count(), 0);
  Tick(2);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Box->Effect(), kIdle);
  EXPECT_EQ(Reports.size(), 1u);
  EXPECT_TRUE(Inside(*Box).Timer()->Enabled());
}
