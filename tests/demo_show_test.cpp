// The sample show: its script, the chain through the end-of-effect event, the
// pictures it loads on the way, and what a missing or broken file does.
#include <fstream>

#include "DemoFixture.h"
#include "quendle/surface/bitmapfile/BmpReader.h"
#include "quendle/base/Exceptions.h"

namespace {

// What the show plays, entry by entry: effect, Step, TipSize, and the index
// into the generated show pictures of the picture loaded first (-1: none).
struct ShowEntry {
  std::uint8_t Effect;
  std::int32_t Step;
  std::int32_t TipSize;
  int Picture;
};

const ShowEntry kShow[] = {
    {kWheelIn, 50, 5, 0},     {kZoomOut, 20, 5, -1}, {kZoomIn, 20, 5, 1},
    {kSpinVir, 50, 5, -1},    {kSpinHor, 50, 5, -1}, {kSpotOut, 20, 5, -1},
    {kSpotIn, 30, 5, 2},      {kCirWipeOut, 30, 5, -1}, {kPause, 10, 5, -1},
    {kCirWipeIn, 30, 5, 3},   {kRollUp, 60, 5, -1},  {kSpotMove, 80, 20, 4},
    {kRollLeft, 80, 5, -1},   {kBurstOut, 50, 5, -1},
};

// The state that a started entry leaves on the window.
struct Started {
  std::uint8_t Effect;
  std::int32_t Step, TipSize, PictureW, PictureH;
  friend bool operator==(const Started&, const Started&) = default;
};

std::ostream& operator<<(std::ostream& o, const Started& s) {
  return o << "effect " << int(s.Effect) << " step " << s.Step << " tip " << s.TipSize
           << " picture " << s.PictureW << "x" << s.PictureH;
}

class DemoShowTest : public DemoWindowTest {
 public:
  void SetUp() override {
    DemoWindowTest::SetUp();
    WorkDir = std::make_unique<TScopedWorkDir>(
        std::string("demo_show_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override {
    DemoWindowTest::TearDown();
    WorkDir.reset();
  }
  void WritePictures() { pictures::WriteShowPictures(WorkDir->Dir()); }

  Started Now() const {
    const TQuendle& q = *Form->Quendle;
    return {q.Effect(), q.Step(), q.TipSize(), Form->Image1->Width(), Form->Image1->Height()};
  }
  // What each entry of the show should start, picture sizes taken from the generator.
  static std::vector<Started> Expected() {
    std::vector<Started> expected;
    int w = 120, h = 80;
    for (const ShowEntry& e : kShow) {
      if (e.Picture >= 0) {
        const TDecodedImage picture = pictures::ShowPictures()[std::size_t(e.Picture)].Make();
        w = picture.Width;
        h = picture.Height;
      }
      expected.push_back({e.Effect, e.Step, e.TipSize, w, h});
    }
    return expected;
  }

  std::unique_ptr<TScopedWorkDir> WorkDir;
};

}  // namespace

TEST_F(DemoShowTest, EachEndOfAnEffectPlaysTheNextEntry) {
  WritePictures();
  Form->SampleClick(Form->Sample);
  std::vector<Started> seen{Now()};
  EXPECT_EQ(Form->FSeqIndex, 1);
  // Standing in for the component's end of each effect.
  for (int i = 1; i < 14; ++i) {
    Form->QuendleEffectEnd(Form->Quendle);
    seen.push_back(Now());
    EXPECT_EQ(Form->FSeqIndex, i + 1);
  }
  EXPECT_EQ(seen, Expected());
  EXPECT_TRUE(Errors.empty());

  // Entry 14 starts nothing; so do 15 to 20, each writing Step 0 and TipSize 5.
  Form->Quendle->Pause();
  for (int i = 14; i <= 20; ++i) {
    Form->QuendleEffectEnd(Form->Quendle);
    EXPECT_EQ(Form->Quendle->Step(), 0);
    EXPECT_EQ(Form->Quendle->TipSize(), 5);
    EXPECT_EQ(Form->FSeqIndex, i + 1);
  }
  EXPECT_EQ(Form->Quendle->Effect(), kPause) << "empty entries start nothing";
  // Above 20 the show is idle again: ends only count.
  Form->Quendle->SetStep(30);
  Form->QuendleEffectEnd(Form->Quendle);
  EXPECT_EQ(Form->FSeqIndex, 22);
  EXPECT_EQ(Form->Quendle->Step(), 30);
}

TEST_F(DemoShowTest, FullShowPlaysFourteenEffectsOnTheTimer) {
  // Needs every effect's renderer: each must end after Step + 1 frames.
  WritePictures();
  Click("WheelIn");  // EndRate 4.0, which the show sets back to 1.0
  std::vector<Started> seen;
  const TNotifyEvent showEnd = Form->Quendle->OnEffectEnd();
  Form->Quendle->SetOnEffectEnd([&](TObject* sender) {
    showEnd(sender);
    if (Form->Quendle->Effect() != kIdle) seen.push_back(Now());
  });
  Click("Sample");
  seen.insert(seen.begin(), Now());
  EXPECT_EQ(Form->Quendle->EndRate(), 1.0f);

  int ticks = 0;
  for (const ShowEntry& e : kShow) ticks += e.Step + 1;
  Tick(ticks - 1);
  EXPECT_EQ(Form->Quendle->Effect(), kBurstOut) << "the last frame is still to come";
  Tick(1);
  EXPECT_EQ(seen, Expected());
  EXPECT_EQ(Form->Quendle->Effect(), kIdle);
  EXPECT_EQ(Form->FSeqIndex, 15);
  EXPECT_EQ(Form->Quendle->Step(), 0);
  EXPECT_EQ(Form->Quendle->TipSize(), 5);
  EXPECT_EQ(Form->Quendle->EndRate(), 1.0f);
  EXPECT_FALSE(Form->Image1->Visible()) << "whatever size its pictures gave it";
  EXPECT_TRUE(Errors.empty());

  // Afterwards the buttons run with their own values, or the 5 the show left.
  Click("CirWipeIn");
  EXPECT_EQ(Now().TipSize, 5);
  EXPECT_EQ(Now().PictureW, Expected().back().PictureW) << "the last picture stays";
  Click("SpotMove");
  EXPECT_EQ(Now().TipSize, 20);
  EXPECT_EQ(Now().Step, 100);
}

TEST_F(DemoShowTest, UnloadableFirstPictureStopsTheShowAtThatEntry) {
  struct Case {
    const char* contents;  // nullptr: no file at all
    std::string message;
  } cases[] = {
      {nullptr, "ﾌｧｲﾙ goodnews.bmp は開けません"},
      {"not a bitmap", "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Form = std::make_unique<TDemoProbe>(nullptr);
    PaintBoxesOnShow(*Form);
    Errors.clear();
    std::filesystem::remove("goodnews.bmp");
    if (c.contents) std::ofstream("goodnews.bmp") << c.contents;
    const std::vector<std::uint32_t> before(Form->Image1->Canvas()->Target().Data(),
                                            Form->Image1->Canvas()->Target().Data() + 120 * 80);
    Click("Sample");
    EXPECT_EQ(Errors, std::vector<std::string>{c.message});
    EXPECT_EQ(Form->FSeqIndex, 0);
    EXPECT_EQ(Form->Quendle->Effect(), kIdle) << "nothing plays";
    EXPECT_EQ(Form->Quendle->Step(), 30) << "not written";
    EXPECT_EQ(Form->Quendle->TipSize(), 10) << "not written";
    EXPECT_EQ(Form->Quendle->EndRate(), 1.0f);
    const TBitmap& picture = Form->Image1->Canvas()->Target();
    ASSERT_EQ(picture.Width(), 120);
    ASSERT_EQ(picture.Height(), 80);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), picture.Data())) << "picture intact";
  }
}

TEST_F(DemoShowTest, FailedEntryIsRetriedAtTheNextEndOfAnEffect) {
  Click("Sample");
  ASSERT_EQ(Errors.size(), 1u);
  // The end of a button's effect, raised inside the timer tick, fails the same way.
  Click("MosaicIn");
  Tick(11);
  EXPECT_EQ(Errors, (std::vector<std::string>(2, FileOpenErrorMessage("goodnews.bmp"))));
  EXPECT_EQ(Form->FSeqIndex, 0);
  EXPECT_EQ(Form->Quendle->Effect(), kIdle);
  EXPECT_TRUE(Inside(*Form->Quendle).Timer()->Enabled()) << "the timer goes on after the report";
  // Once the file is there, the show carries on from that entry.
  WritePictures();
  Click("MosaicIn");
  Tick(11);
  EXPECT_EQ(Errors.size(), 2u);
  EXPECT_EQ(Form->FSeqIndex, 1);
  EXPECT_EQ(Now(), Expected().front());
}

TEST_F(DemoShowTest, ButtonDuringTheShowTakesTheEntrysPlace) {
  WritePictures();
  Click("Sample");
  Tick(5);
  ASSERT_EQ(Form->Quendle->Effect(), kWheelIn);
  Click("MosaicOut");
  EXPECT_EQ(Form->FSeqIndex, 1) << "the replaced entry never ends";
  Tick(11);
  // The mosaic's end plays entry 1.
  EXPECT_EQ(Now(), Expected()[1]);
  EXPECT_EQ(Form->FSeqIndex, 2);
  // Sample again starts afresh from entry 0.
  Click("Sample");
  EXPECT_EQ(Form->FSeqIndex, 1);
  EXPECT_EQ(Now(), Expected()[0]);
  EXPECT_EQ(Form->Quendle->Count(), 0);
}

TEST_F(DemoShowTest, IndexStopsAtItsLargestValueInsteadOfWrapping) {
  Form->FSeqIndex = std::numeric_limits<std::int32_t>::max();
  Form->QuendleEffectEnd(Form->Quendle);
  EXPECT_EQ(Form->FSeqIndex, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(Form->Quendle->Step(), 30) << "no entry played";
  // An index below the script (never reached by counting) plays nothing either.
  Form->FSeqIndex = -1;
  Form->QuendleEffectEnd(Form->Quendle);
  EXPECT_EQ(Form->FSeqIndex, 0);
  EXPECT_EQ(Form->Quendle->Step(), 30);
}

TEST_F(DemoShowTest, PicturesComeFromTheChosenDirectoryWhenOneIsSet) {
  const std::filesystem::path beside = WorkDir->Dir() / "beside";
  std::filesystem::create_directories(beside);
  pictures::WriteShowPictures(beside);  // none in the current directory
  Form->SetShowPictureDir(beside);
  Click("Sample");
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(Now(), Expected().front());
  // The same file missing there is named with the directory it was looked for in.
  std::filesystem::remove(beside / "testimage.bmp");
  Tick(kShow[0].Step + 1 + kShow[1].Step + 1);
  EXPECT_EQ(Errors, std::vector<std::string>{FileOpenErrorMessage((beside / "testimage.bmp").string())});
  EXPECT_EQ(Form->FSeqIndex, 2);
}
