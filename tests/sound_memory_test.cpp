// The sound reader on a file held in memory (FFmpeg's custom I/O): the same
// samples as from the file itself, after a rewind too; bytes that are no sound
// give the reader's reason under the name given.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "SoundFiles.h"
#include "media/AudioFile.h"

namespace fs = std::filesystem;

namespace {

// What is left of the track, converted as ConvertTo asked.
std::vector<float> AllSamples(TAudioFile& file) {
  std::vector<float> all, chunk(1000);
  float* planes[1] = {chunk.data()};
  for (int n; (n = file.Read(planes, 1000)) > 0;) all.insert(all.end(), chunk.begin(), chunk.begin() + n);
  return all;
}

TEST(SoundInMemory, ReadsTheSamplesTheFileGives) {
  std::string pattern = testing::TempDir() + "sound_memory_XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path wav = fs::path(pattern) / "tone.wav";
  WriteToneWav(wav.string(), 22050, 2, 0.3);
  std::ifstream in(wav, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

  TAudioFile fromFile(wav.string());
  TAudioFile fromMemory("tone", bytes);
  fromFile.ConvertTo(48000, 1);
  fromMemory.ConvertTo(48000, 1);
  EXPECT_EQ(fromMemory.Format().SampleRate, 22050);
  EXPECT_EQ(fromMemory.Format().Channels, 2);
  const std::vector<float> expected = AllSamples(fromFile);
  ASSERT_GT(expected.size(), 14000u);
  EXPECT_EQ(AllSamples(fromMemory), expected);
  fromMemory.Rewind();
  EXPECT_EQ(AllSamples(fromMemory), expected);
  fs::remove_all(pattern);
}

TEST(SoundInMemory, BytesThatAreNoSoundGiveTheReason) {
  const std::vector<std::uint8_t> text = {'n', 'o', ' ', 's', 'o', 'u', 'n', 'd'};
  try {
    TAudioFile file("notes", text);
    ADD_FAILURE() << "read as sound";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("cannot read notes: ", 0), 0u) << e.what();
  }
}

}  // namespace
