// A slideshow's sound track: a tone written by the test (WAV) and made into
// other formats by the ffmpeg program (a fixture maker only), put into every
// video by `quendle slideshow --audio`, and read back by FFmpeg's demuxers and
// decoders: the streams' codecs, the sound as long as the picture to within a
// frame, the fade-out, silence or repetition after a short track, the show
// fitted to the track, and bad sound refused with nothing written.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "DemoFixture.h"
#include "FileListing.h"
#include "ProgramRun.h"
#include "SlideshowPictures.h"
#include "SoundFiles.h"
#include "VideoFiles.h"
#include "media/AudioFile.h"
#include "media/FrameWriter.h"
#include "showengine/ShowPlan.h"
#include "slideshow/Slideshow.h"
#include "media/SoundTrack.h"

namespace fs = std::filesystem;

namespace {

void Convert(const std::string& from, const std::string& to, const std::vector<std::string>& codec) {
  std::vector<std::string> args{"-v", "error", "-y", "-i", from};
  args.insert(args.end(), codec.begin(), codec.end());
  args.push_back(to);
  const TProgramResult r = RunProgram("/usr/bin/ffmpeg", args);
  ASSERT_EQ(r.Status, 0) << r.Err;
}

// Two pictures of 64 x 36, each held 1 s, and one transition of 21 ticks:
// 221 ticks, 2.21 s.
constexpr int kShowTicks = 221;

class SlideshowSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteShowPicture("a.png", ShowPicture(64, 36, 0));
    WriteShowPicture("b.png", ShowPicture(64, 36, 1));
    WriteToneWav("tone.wav", 44100, 2, 3.0);
  }

  static TProgramResult Show(const std::string& output, std::vector<std::string> more) {
    std::vector<std::string> args{"slideshow", "a.png", "b.png", "-o", output, "--size", "64x36",
                                  "--hold", "1", "--step", "20", "--effects", "SpotIn"};
    args.insert(args.end(), more.begin(), more.end());
    return RunQuendle(args);
  }

  TScopedWorkDir Dir{"slideshow_sound_test"};
};

struct TVideoCase {
  const char* Source;
  std::vector<std::string> Make;  // ffmpeg's options making the source from tone.wav; none: a WAV
  const char* Output;
  int Fps;
  const char* VideoCodec;
  const char* SoundCodec;
  int Rate, Channels;
};

TEST_F(SlideshowSoundTest, EveryVideoHoldsTheTrackAsLongAsThePictureFadedOut) {
  WriteToneWav("mono.wav", 22050, 1, 3.0);
  const TVideoCase cases[] = {
      {"tone.wav", {}, "show.mp4", 50, "h264", "aac", 44100, 2},
      {"tone.flac", {"-c:a", "flac"}, "show.webm", 50, "vp9", "opus", 48000, 2},
      {"mono.wav", {}, "show.mkv", 50, "h264", "aac", 22050, 1},
      {"tone.ogg", {"-c:a", "libvorbis"}, "thirty.mp4", 30, "h264", "aac", 44100, 2},
      {"tone.mp3", {"-c:a", "libmp3lame"}, "thirty.webm", 30, "vp9", "opus", 48000, 2},
  };
  for (const TVideoCase& c : cases) {
    SCOPED_TRACE(std::string(c.Source) + " to " + c.Output);
    if (!c.Make.empty()) Convert("tone.wav", c.Source, c.Make);
    const TProgramResult r = Show(c.Output, {"--audio", c.Source, "--fps", std::to_string(c.Fps)});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const TVideo video = ReadVideo(c.Output);
    EXPECT_EQ(video.Codec, c.VideoCodec);
    const std::optional<TSound> sound = ReadSound(c.Output);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->Codec, c.SoundCodec);
    EXPECT_EQ(sound->SampleRate, c.Rate);
    EXPECT_EQ(sound->Channels, c.Channels);
    // Together to within a frame, at the show's length.
    const double seconds = ShownSeconds(video, c.Fps);
    ASSERT_NEAR(seconds * c.Fps, double(FramesAtRate(kShowTicks, c.Fps)), 1e-6);
    EXPECT_NEAR(sound->Seconds(), seconds, 1.0 / c.Fps);
    // The tone as it was, then the fade over the last second.
    EXPECT_NEAR(sound->Rms(0.2, seconds - 1.0), kToneRms, 0.03);
    EXPECT_LT(sound->Rms(seconds - 1.0, seconds), 0.7 * sound->Rms(seconds - 2.0, seconds - 1.0));
    EXPECT_LT(sound->Rms(seconds - 0.1, seconds), 0.1 * kToneRms);
  }
}

// Sound is opt-in: without it the video has no sound stream, and with it the
// picture is the same, frame for frame.
TEST_F(SlideshowSoundTest, SoundLeavesThePictureAsItWas) {
  ASSERT_EQ(Show("plain.mp4", {}).Status, 0);
  ASSERT_EQ(Show("sound.mp4", {"--audio", "tone.wav"}).Status, 0);
  EXPECT_FALSE(ReadSound("plain.mp4"));
  const TVideo plain = ReadVideo("plain.mp4"), withSound = ReadVideo("sound.mp4");
  ASSERT_EQ(plain.Frames.size(), withSound.Frames.size());
  for (std::size_t i = 0; i < plain.Frames.size(); ++i)
    EXPECT_EQ(plain.Frames[i], withSound.Frames[i]) << "frame " << i;
}

TEST_F(SlideshowSoundTest, NoFadeAndShortTracksEndInSilenceOrPlayAgain) {
  WriteToneWav("short.wav", 44100, 2, 0.5);
  const double seconds = kShowTicks / 100.0;
  {
    ASSERT_EQ(Show("unfaded.mp4", {"--audio", "tone.wav", "--audio-fade", "0"}).Status, 0);
    const std::optional<TSound> sound = ReadSound("unfaded.mp4");
    ASSERT_TRUE(sound);
    EXPECT_NEAR(sound->Rms(seconds - 0.2, seconds), kToneRms, 0.03);
  }
  {
    ASSERT_EQ(Show("silent.mp4", {"--audio", "short.wav", "--audio-fade", "0"}).Status, 0);
    const std::optional<TSound> sound = ReadSound("silent.mp4");
    ASSERT_TRUE(sound);
    EXPECT_NEAR(sound->Seconds(), seconds, 0.02);
    EXPECT_NEAR(sound->Rms(0.1, 0.45), kToneRms, 0.03);
    EXPECT_LT(sound->Rms(0.6, seconds), 0.01);
  }
  {
    ASSERT_EQ(Show("looped.mp4", {"--audio", "short.wav", "--audio-fade", "0", "--audio-loop"}).Status, 0);
    const std::optional<TSound> sound = ReadSound("looped.mp4");
    ASSERT_TRUE(sound);
    EXPECT_NEAR(sound->Seconds(), seconds, 0.02);
    for (double t = 0.1; t + 0.2 < seconds; t += 0.2)
      EXPECT_NEAR(sound->Rms(t, t + 0.2), kToneRms, 0.03) << "at " << t << " s";
  }
}

// Three pictures with two transitions of 21 ticks fill a 2.5 s track: the
// holds share 208 ticks (70, 69, 69).
TEST_F(SlideshowSoundTest, FitToAudioLastsAsLongAsTheTrack) {
  WriteShowPicture("c.png", ShowPicture(64, 36, 2));
  WriteToneWav("fit.wav", 48000, 2, 2.5);
  for (const char* output : {"fit.mp4", "fit.webm"}) {
    SCOPED_TRACE(output);
    const TProgramResult r =
        RunQuendle({"slideshow", "a.png", "b.png", "c.png", "-o", output, "--size", "64x36",
                    "--step", "20", "--audio", "fit.wav", "--fit-to-audio"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Err.find("(250 ticks, 2.50 s)"), std::string::npos) << r.Err;
    const TVideo video = ReadVideo(output);
    const std::optional<TSound> sound = ReadSound(output);
    ASSERT_TRUE(sound);
    EXPECT_NEAR(ShownSeconds(video, 50), 2.5, 1.0 / 50);
    EXPECT_NEAR(sound->Seconds(), 2.5, 1.0 / 50);
  }
}

TEST(SlideshowHolds, SpreadEvenlyOverTheTrack) {
  const std::vector<TTransition> two(2, TTransition{.Step = 20});
  EXPECT_EQ(SpreadHolds(3, 250, two), (std::vector<int>{70, 69, 69}));
  EXPECT_EQ(SpreadHolds(3, 42, two), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(SpreadHolds(1, 300, {}), (std::vector<int>{300}));
  EXPECT_EQ(SpreadHolds(3, 41, two), std::nullopt);
}

// The track itself, sample for sample: a constant level passes the
// conversion unchanged, so the fade's straight line, the silence after a
// short file and the file played again show exactly.
TEST(SoundTrack, FadesLoopsAndFallsSilent) {
  TScopedWorkDir dir("sound_track_test");
  constexpr int kRate = 8000;
  constexpr float kLevel = 16384.0f / 32768.0f;
  WriteWav("level.wav", kRate, 1, 400, [](std::uint32_t) { return 0.5; });
  auto play = [&](bool loop, int fadeTicks) {
    TSoundTrackOptions options{.File = "level.wav", .FadeTicks = fadeTicks, .Loop = loop};
    TSoundTrack track(std::make_unique<TAudioFile>("level.wav"), options, kRate, 1, 1600);
    std::vector<float> samples(1600);
    float* plane = samples.data();
    track.Next(&plane, 1000);
    float* rest = samples.data() + 1000;
    track.Next(&rest, 600);
    EXPECT_EQ(track.Position(), 1600);
    return samples;
  };
  const std::vector<float> looped = play(true, 10);  // a fade over the last 800
  for (int i = 0; i < 800; ++i) ASSERT_EQ(looped[i], kLevel) << i;
  for (int i = 800; i < 1600; ++i)
    ASSERT_FLOAT_EQ(looped[i], kLevel * float(1600 - i) / 800.0f) << i;
  const std::vector<float> once = play(false, 0);
  for (int i = 0; i < 1600; ++i) ASSERT_EQ(once[i], i < 400 ? kLevel : 0.0f) << i;
}

TEST_F(SlideshowSoundTest, BadSoundIsRefusedBeforeAnythingIsWritten) {
  std::ofstream("notes.txt") << "not a sound, just some words\n";
  std::ofstream("cut.wav") << "RIFF\x24\x00\x00\x00WAVEfmt ";
  WriteToneWav("blip.wav", 44100, 1, 0.1);
  const std::set<std::string> before = Listing();
  struct Case {
    std::string Output;
    std::vector<std::string> More;
    int Status;
    const char* Message;
  };
  const Case cases[] = {
      {"show.mp4", {"--audio", "notes.txt"}, 1, "cannot read notes.txt"},
      {"show.webm", {"--audio", "a.png"}, 1, "cannot read a.png: no sound in it"},
      {"show.mp4", {"--audio", "missing.mp3"}, 1, "cannot read missing.mp3: No such file"},
      {"show.mkv", {"--audio", "cut.wav"}, 1, "cannot read cut.wav"},
      {"show.mp4", {"--audio", "."}, 1, "cannot read .: not a regular file"},
      {"show.gif", {"--audio", "tone.wav"}, 2, "--audio is for video outputs"},
      {"show.webp", {"--audio", "tone.wav"}, 2, "--audio is for video outputs"},
      {"frames/", {"--audio", "tone.wav"}, 2, "--audio is for video outputs"},
      {"show.mp4", {"--audio-loop"}, 2, "--audio-loop requires --audio"},
      {"show.mp4", {"--fit-to-audio"}, 2, "--fit-to-audio requires --audio"},
      {"show.mp4", {"--audio-fade", "2"}, 2, "--audio-fade requires --audio"},
      {"show.mp4", {"--audio", "tone.wav", "--fit-to-audio", "--hold", "2"}, 2,
       "--fit-to-audio excludes --hold"},
      {"show.mp4", {"--audio", "tone.wav", "--audio-fade", "-1"}, 2, "bad time '-1'"},
      {"show.mp4", {"--audio", "tone.wav", "--fit-to-audio", "--audio-loop"}, 2, "excludes"},
      {"show.mp4", {"--audio", "blip.wav", "--fit-to-audio"}, 2,
       "the sound track lasts 0.10 s, less than the 1 transitions alone (0.21 s)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    std::vector<std::string> args{"slideshow", "a.png", "b.png", "-o", c.Output, "--size",
                                  "64x36", "--step", "20"};
    args.insert(args.end(), c.More.begin(), c.More.end());
    const TProgramResult r = RunQuendle(args);
    EXPECT_EQ(r.Status, c.Status) << r.Err;
    EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
    EXPECT_EQ(Listing(), before);
  }
}

// While a sound file is probed FFmpeg may take up to 256 MiB at once; under
// AddressSanitizer a run that does so (seen once among parallel tests) adds that
// to the sanitizer's own 130 MiB, still far below the 1.6 GB claimed.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kSoundClaimPeakKiB = 512 * 1024;
#else
constexpr long kSoundClaimPeakKiB = kSmallPeakKiB;
#endif

// A 229-byte WAV whose INFO chunk claims 1.6 GB (found by the fuzzer, and its
// seed): refused as a broken track is, without taking the memory it claims.
TEST_F(SlideshowSoundTest, AHeaderClaimingGigabytesIsRefusedWithLittleMemory) {
  const std::string claim =
      std::string(QUENDLE_TEST_DATA) + "/../fuzz/corpus/sound/wav-info-chunk-claiming-1.6GB.wav";
  ASSERT_TRUE(fs::exists(claim));
  const std::set<std::string> before = Listing();
  const TProgramResult r = Show("show.mp4", {"--audio", claim});
  EXPECT_EQ(r.Status, 1) << r.Err;
  EXPECT_NE(r.Err.find("cannot read " + claim), std::string::npos) << r.Err;
  EXPECT_LT(r.MaxRssKiB, kSoundClaimPeakKiB);
  EXPECT_EQ(Listing(), before);
}

}  // namespace
