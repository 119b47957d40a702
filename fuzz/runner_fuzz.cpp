// Fuzz target: the scenario runner, from the text of a script, with the trace
// on and written to a null stream. Each script plays inside a fresh temporary
// directory holding a few bitmap files (good, broken and not bitmaps at all);
// `load` and `snapshot` may name only plain files in it, so no script can read
// or write anywhere else. (The fuzzer itself keeps its own working directory:
// it opens its corpus and writes its findings by relative names.) Scripts that
// would run long (big boxes or pictures, many ticks) are skipped, so every
// input stays quick.

#include <cstdint>
#include <cstdlib>  // mkdtemp
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "makepictures/Pictures.h"
#include "script/Runner.h"
#include "script/Script.h"
#include "authoring/BmpWriter.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int32_t kMaxSide = 256;
constexpr std::int32_t kMaxClientWidth = 249 + kMaxSide;  // the panel keeps 249
constexpr std::int64_t kMaxTicks = 256;

std::set<std::string>& FixtureNames() {
  static std::set<std::string> names;
  return names;
}

TDecodedImage Pattern(int w, int h, int colours) {
  TDecodedImage image{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int k = (x / 3 + y) % colours;
      image.Pixels.push_back(RGBColor(std::uint8_t(k * 61), std::uint8_t(255 - k * 17),
                                      std::uint8_t(k * 29)));
    }
  return image;
}

void WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  FixtureNames().insert(name);
}

// The files a script may load, written into the current (temporary) directory.
void WriteFixtures() {
  WriteBytes("a.bmp", EncodeBmp(Pattern(7, 5, 7), TBmpFormat::Rgb24));
  WriteBytes("b.bmp", EncodeBmp(Pattern(16, 9, 6), TBmpFormat::Pal8Rle));
  WriteBytes("c.bmp", EncodeBmp(Pattern(3, 3, 2), TBmpFormat::Core8));
  WriteBytes("d.bmp", EncodeBmp(Pattern(120, 80, 12), TBmpFormat::TopDown24));
  WriteBytes("e.bmp", EncodeBmp(Pattern(13, 4, 3), TBmpFormat::Pal4Rle));
  std::vector<std::uint8_t> cut = EncodeBmp(Pattern(9, 9, 4), TBmpFormat::Rgb24);
  cut.resize(cut.size() - 5);
  WriteBytes("cut.bmp", cut);
  WriteBytes("empty.bmp", {});
  WriteBytes("png.bmp", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13});
  fs::create_directory("dir.bmp");
  FixtureNames().insert("dir.bmp");
  // The sample show's own bitmaps, for scripts that click Sample.
  pictures::WriteShowPictures(".");
  for (const pictures::TShowPicture& p : pictures::ShowPictures())
    FixtureNames().insert(p.FileName);
}

fs::path& WorkDir() {
  static fs::path dir;
  return dir;
}

fs::path& HomeDir() {
  static fs::path dir;
  return dir;
}

void RemoveWorkDir() {
  std::error_code ignored;
  fs::remove_all(WorkDir(), ignored);
}

// Moves into the fixture directory for its lifetime.
class TInWorkDir {
 public:
  TInWorkDir() { fs::current_path(WorkDir()); }
  ~TInWorkDir() { fs::current_path(HomeDir()); }
};

bool IsPlainName(const std::string& name) {
  return name.find('/') == std::string::npos && name != "." && name != "..";
}

// Whether the parsed script may be played here, collecting the files its
// snapshots will write (removed again after the run).
bool MayPlay(const TParseResult& parsed, std::set<std::string>& written) {
  std::int64_t ticks = 0;
  for (const TCommand& c : parsed.Commands) {
    switch (c.Verb) {
      case TVerb::Box:
        if (c.A > kMaxSide || c.B > kMaxSide) return false;
        break;
      case TVerb::Picture:  // W H, or a picture file
      case TVerb::Backdrop:  // the same, or none
        if (c.Name.empty() ? c.A > kMaxSide || c.B > kMaxSide : !IsPlainName(c.Name))
          return false;
        break;
      case TVerb::Client:
        if (c.A > kMaxClientWidth || c.B > kMaxSide) return false;
        break;
      case TVerb::Tick:
        ticks += c.A;
        if (ticks > kMaxTicks) return false;
        break;
      case TVerb::Load:
        if (!IsPlainName(c.Name)) return false;
        break;
      case TVerb::Snapshot:
        if (!IsPlainName(c.Name) || FixtureNames().count(c.Name)) return false;
        written.insert(c.Name);
        break;
      case TVerb::Unbind:
      case TVerb::Set:
      case TVerb::Start:
      case TVerb::Visible:
      case TVerb::Click: break;
      default: return false;  // a verb this harness does not know may touch files
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (fs::temp_directory_path() / "quendle_runner_fuzz_XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  WorkDir() = pattern;
  HomeDir() = fs::current_path();
  std::atexit(RemoveWorkDir);
  TInWorkDir inside;
  WriteFixtures();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::set<std::string> written;
  {
    std::istringstream check(text);
    const TParseResult parsed = ParseScript(check);
    if (parsed.Error.empty() && !MayPlay(parsed, written)) return 0;
  }
  TInWorkDir inside;
  std::istringstream script(text);
  std::ostream null(nullptr);
  TRunOptions options;
  options.Trace = true;
  const int status = RunScript(script, null, null, options);
  if (status < 0 || status > 2) std::abort();
  for (const std::string& name : written) {
    std::error_code ignored;
    fs::remove(name, ignored);
  }
  return 0;
}
