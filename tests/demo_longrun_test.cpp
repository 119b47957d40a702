// A long run of the demonstration window: the sample show played again and
// again on the timer, with effect buttons clicked at random moments between and
// during the shows. Every show must end in the same state, report no error but
// the one provoked on purpose, and leave the memory in use where it was.
#include <malloc.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "DemoFixture.h"
#include "quendle/base/Exceptions.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUENDLE_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUENDLE_TEST_ASAN 1
#endif
#endif

#ifdef QUENDLE_TEST_ASAN
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Bytes the program holds on the heap right now.
std::size_t HeapInUse() {
#ifdef QUENDLE_TEST_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

std::size_t CountComponents(const TComponent& c) {
  std::size_t n = 1;
  for (const TComponent* owned : c.Components()) n += CountComponents(*owned);
  return n;
}

const char* const kEffectButtons[] = {
    "WheelIn",   "WheelOut",   "BurstIn", "BurstOut", "SpotIn",  "SpotOut", "SpotMove",
    "MosaicIn",  "MosaicOut",  "CirWipeIn", "CirWipeOut", "ZoomIn", "ZoomOut", "SpinVir",
    "SpinHor",   "RollUp",     "RollDown", "RollLeft", "RollRight"};
// Buttons that leave EndRate alone: clicked during a show, they keep its 1.0.
const char* const kRateKeepingButtons[] = {
    "WheelOut", "BurstIn",   "BurstOut",   "SpotIn",  "SpotOut", "SpotMove", "MosaicIn",
    "MosaicOut", "CirWipeIn", "CirWipeOut", "SpinVir", "SpinHor", "RollUp",   "RollDown",
    "RollLeft",  "RollRight"};

// What the window holds when a show has ended, and the memory it uses then.
struct TShowEnd {
  std::int32_t SeqIndex, Step, TipSize;
  float EndRate;
  int PictureW, PictureH;
  std::size_t Components;
  int WorkW, WorkH;
  friend bool operator==(const TShowEnd&, const TShowEnd&) = default;
};

std::ostream& operator<<(std::ostream& o, const TShowEnd& s) {
  return o << "index " << s.SeqIndex << " step " << s.Step << " tip " << s.TipSize << " rate "
           << s.EndRate << " picture " << s.PictureW << "x" << s.PictureH << " components "
           << s.Components << " work " << s.WorkW << "x" << s.WorkH;
}

class DemoLongRun : public DemoWindowTest {
 public:
  void SetUp() override {
    DemoWindowTest::SetUp();
    // A name of this process's own: other test binaries may run at the same time.
    WorkDir = std::make_unique<TScopedWorkDir>("demo_longrun_" + std::to_string(getpid()));
    pictures::WriteShowPictures(WorkDir->Dir());
  }
  void TearDown() override {
    DemoWindowTest::TearDown();
    WorkDir.reset();
  }

  template <std::size_t N>
  const char* Pick(const char* const (&names)[N]) {
    return names[std::uniform_int_distribution<std::size_t>(0, N - 1)(Random)];
  }
  int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(Random); }

  // A few effect buttons, each left running for a random while (often cut short).
  void ClickAround() {
    for (int k = Between(1, 3); k > 0; --k) {
      Click(Pick(kEffectButtons));
      Tick(Between(0, 60));
    }
  }

  bool ShowRunning() const { return Form->FSeqIndex < 15 || Form->Quendle->Effect() != kIdle; }

  // Ticks until the show has played its last entry, now and then clicking a
  // button that leaves EndRate alone; the show goes on after each of them.
  // The clicks stop before the show's SpotMove, the last entry to size the
  // work image, so every show leaves it alike. Returns false if the show does
  // not end in time.
  bool PlayToTheEnd() {
    for (int ticks = 0; ticks < 4000; ++ticks) {
      if (!ShowRunning()) return true;
      if (Form->FSeqIndex <= 11 && Between(0, 299) == 0) Click(Pick(kRateKeepingButtons));
      Tick();
    }
    return false;
  }

  TShowEnd Ended() const {
    const TQuendle& q = *Form->Quendle;
    return {Form->FSeqIndex, q.Step(), q.TipSize(), q.EndRate(), Form->Image1->Width(),
            Form->Image1->Height(), CountComponents(*Form), Inside(q).Work()->Width(), Inside(q).Work()->Height()};
  }

  std::unique_ptr<TScopedWorkDir> WorkDir;
  std::mt19937 Random{20240611};
};

}  // namespace

TEST_F(DemoLongRun, ShowLoopedWithRandomClicksEndsAlikeAndStaysFlat) {
  constexpr int kShows = 40;
  constexpr int kMissingPictureShow = 7;  // earth.bmp is taken away for this one
  const TDecodedImage scroll = pictures::ShowPictures().back().Make();
  const std::size_t components = CountComponents(*Form);

  std::size_t heapAfterWarmUp = 0;
  std::optional<TShowEnd> first;
  for (int show = 0; show < kShows; ++show) {
    SCOPED_TRACE("show " + std::to_string(show));
    ClickAround();
    const bool missing = show == kMissingPictureShow;
    if (missing) std::filesystem::remove(WorkDir->Dir() / "earth.bmp");
    Click("Sample");
    if (missing) {
      // The show stops at the entry that loads the picture, with one report.
      for (int t = 0; t < 4000 && Errors.empty(); ++t) Tick();
      ASSERT_EQ(Errors, std::vector<std::string>{FileOpenErrorMessage("earth.bmp")});
      EXPECT_EQ(Form->FSeqIndex, 6);
      EXPECT_EQ(Form->Quendle->Effect(), kIdle);
      // With the file back, the end of any button's effect carries the show on.
      pictures::WriteShowPictures(WorkDir->Dir());
      Click(Pick(kRateKeepingButtons));
      Errors.clear();
    }
    ASSERT_TRUE(PlayToTheEnd());
    EXPECT_TRUE(Errors.empty()) << Errors.front();

    const TShowEnd ended = Ended();
    EXPECT_EQ(ended.SeqIndex, 15);
    EXPECT_EQ(ended.Step, 0);
    EXPECT_EQ(ended.TipSize, 5);
    EXPECT_EQ(ended.EndRate, 1.0f);
    EXPECT_EQ(ended.PictureW, scroll.Width);
    EXPECT_EQ(ended.PictureH, scroll.Height);
    EXPECT_EQ(ended.Components, components) << "no control is created or lost";
    if (!first) first = ended;
    EXPECT_EQ(ended, *first) << "the persistent buffers keep their sizes";

    // The first shows fill the caches (glyphs, scratch rows); after them the
    // heap may only wobble by a few allocations, never grow show by show.
    if (show == 2) heapAfterWarmUp = HeapInUse();
    if (show > 2) {
      EXPECT_LE(HeapInUse(), heapAfterWarmUp + 64 * 1024);
    }
  }
}
