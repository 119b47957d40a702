#include "PeerWork.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace bench {

namespace {

// Our encoders' colour: BT.709, limited range, tagged as such.
const std::string kVideoColour = ",scale=out_color_matrix=bt709:out_range=tv,format=yuv420p";
const std::vector<std::string> kColourTags{"-color_range", "tv", "-colorspace", "bt709",
                                           "-color_primaries", "bt709", "-color_trc", "bt709"};

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::uint32_t LittleEndian(const std::string& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | std::uint8_t(bytes[at + std::size_t(i)]);
  return value;
}

}  // namespace

std::vector<TPeerWork> PeerWorks(const std::filesystem::path& dir, int fps) {
  auto ours = [&](const std::string& name) { return (dir / ("ours-" + name)).string(); };
  auto peer = [&](const std::string& name) { return (dir / ("ffmpeg-" + name)).string(); };
  const std::string gop = std::to_string(2 * fps);  // our key frame every two seconds
  std::vector<TPeerWork> works;
  works.push_back({"draw", {}, "", "", {"-f", "null"}, "-", TFrameCount::Drawn});
  // zlib's level 1 on ffmpeg's side against libdeflate's on ours; the Up
  // filter on both.
  works.push_back({"PNG frames", {}, ours("png") + "/", "",
                   {"-c:v", "png", "-compression_level", "1", "-pred", "up"},
                   peer("png") + "/frame-%05d.png", TFrameCount::Directory});
  // Lossless at libwebp's fastest preset (method 0, quality 0) on both.
  // Both merge a run of equal frames into one longer frame.
  works.push_back({"WebP lossless", {}, ours("lossless.webp"), "",
                   {"-c:v", "libwebp_anim", "-lossless", "1", "-compression_level", "0", "-quality", "0"},
                   peer("lossless.webp"), TFrameCount::WebpShown});
  works.push_back({"WebP lossy q75", {"--quality", "75"}, ours("lossy.webp"), "",
                   {"-c:v", "libwebp_anim", "-quality", "75", "-compression_level", "4"},
                   peer("lossy.webp"), TFrameCount::WebpShown});
  // A palette made for each frame, Sierra-2-4A dithering, on both.
  works.push_back({"GIF every frame", {"--every-frame"}, ours("every.gif"),
                   ",split[g0][g1];[g0]palettegen=stats_mode=single[p];[g1][p]paletteuse=new=1", {},
                   peer("every.gif"), TFrameCount::Probed, true, true});
  works.push_back({"H.264", {"--fps", std::to_string(fps)}, ours("h264.mp4"), kVideoColour,
                   Joined({"-c:v", "libx264", "-preset", "fast", "-crf", "20", "-g", gop}, kColourTags),
                   peer("h264.mp4"), TFrameCount::Probed, true});
  works.push_back({"VP9", {"--fps", std::to_string(fps)}, ours("vp9.webm"), kVideoColour,
                   Joined({"-c:v", "libvpx-vp9", "-crf", "31", "-b:v", "0", "-row-mt", "1",
                           "-tile-columns", "2", "-deadline", "realtime", "-cpu-used", "8",
                           "-threads", "16", "-g", gop},
                          kColourTags),
                   peer("vp9.webm"), TFrameCount::Probed, true});
  return works;
}

long long WebpShownFrames(const std::string& file, int fps) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WEBP") != 0)
    return 0;
  long long shownMs = 0;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::size_t size = LittleEndian(bytes, at + 4, 4);
    // An ANMF chunk's duration: 24 bits after its position and size.
    if (bytes.compare(at, 4, "ANMF") == 0 && at + 8 + 15 <= bytes.size())
      shownMs += LittleEndian(bytes, at + 8 + 12, 3);
    at += 8 + size + (size & 1);
  }
  return shownMs * fps / 1000;
}

}  // namespace bench
