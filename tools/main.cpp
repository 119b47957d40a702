// quendle: the command-line runner.
//   quendle run SCRIPT [--trace]                 play a scenario script
//   quendle export SCRIPT -o OUT [--every-frame] write its frames (WebP, GIF, PNG files)
//   quendle export --sample -o OUT               the same for the demonstration's sample show
//   quendle sheet -o FILE.png                    a contact sheet of the effects
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "runner/Export.h"
#include "runner/Progress.h"
#include "runner/Runner.h"
#include "runner/Sheet.h"

namespace {

constexpr const char* kHelp =
    "usage:\n"
    "  quendle run SCRIPT [--trace]\n"
    "      play a scenario script (a path, or - for standard input)\n"
    "  quendle export SCRIPT -o OUT [--every-frame]\n"
    "  quendle export --sample -o OUT [--every-frame]\n"
    "      play the script, or the demonstration's sample show to its end, and write\n"
    "      one frame per 10 ms tick in which an effect ran (pauses included):\n"
    "        OUT.webp   animated WebP, lossless, 10 ms per frame\n"
    "        OUT.gif    animated GIF, every second frame at 20 ms (real time);\n"
    "                   --every-frame keeps every frame at 10 ms\n"
    "        OUT/       a directory (or a name without extension): frame-00000.png, ...\n"
    "      The sample show's bitmaps (goodnews.bmp, testimage.bmp, earth.bmp, roll.bmp,\n"
    "      scroll.bmp) are looked for in the current directory first, then next to\n"
    "      this program (the build writes them into build/bin).\n"
    "  quendle sheet -o FILE.png\n"
    "      a contact sheet: one row per effect, its frames at 0, 25, 50, 75, 100 %\n"
    "Exit status: 0 done, 1 output not written (nothing is left behind), 2 bad usage\n"
    "or bad script.\n";

int Usage() {
  std::cerr << kHelp;
  return 2;
}

bool ReadScript(const std::string& name, std::string& text) {
  std::stringstream s;
  if (name == "-") {
    s << std::cin.rdbuf();
  } else {
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    s << in.rdbuf();
  }
  text = s.str();
  return true;
}

int Run(const std::vector<std::string>& args) {
  TRunOptions options;
  std::string script;
  for (const std::string& a : args) {
    if (a == "--trace") options.Trace = true;
    else if (script.empty()) script = a;
    else return Usage();
  }
  if (script.empty()) return Usage();
  if (script == "-") return RunScript(std::cin, std::cout, std::cerr, options);
  std::ifstream in(script);
  if (!in) {
    std::cerr << "quendle: cannot open " << script << '\n';
    return 2;
  }
  return RunScript(in, std::cout, std::cerr, options);
}

std::filesystem::path ExecutableDir() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

int ExportSample(TExportOptions options) {
  const std::filesystem::path besideExe = ExecutableDir();
  const auto dir = FindShowPictures(besideExe);
  if (!dir) {
    std::cerr << "quendle: the sample show's bitmaps (goodnews.bmp and four more) are neither in "
                 "the current directory nor in "
              << (besideExe.empty() ? std::string("the program's directory") : besideExe.string())
              << "\n";
    return 1;
  }
  return ExportSampleShow(*dir, options, std::cerr);
}

int Export(const std::vector<std::string>& args) {
  TExportOptions options;
  options.Terminal = IsTerminal(2);
  std::string script;
  bool sample = false, haveOutput = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-o" && i + 1 < args.size()) {
      options.Output = args[++i];
      haveOutput = true;
    } else if (a == "--every-frame") {
      options.EveryFrame = true;
    } else if (a == "--sample") {
      sample = true;
    } else if (script.empty() && (a == "-" || a.empty() || a[0] != '-')) {
      script = a;
    } else {
      return Usage();
    }
  }
  if (!haveOutput || options.Output.empty() || sample == !script.empty()) return Usage();
  if (sample) return ExportSample(options);
  std::string text;
  if (!ReadScript(script, text)) {
    std::cerr << "quendle: cannot open " << script << '\n';
    return 2;
  }
  return ExportScript(text, options, std::cerr);
}

int Sheet(const std::vector<std::string>& args) {
  if (args.size() != 2 || args[0] != "-o" || args[1].empty()) return Usage();
  try {
    WriteContactSheet(args[1]);
  } catch (const std::exception& e) {
    std::cerr << "quendle: " << e.what() << '\n';
    return 1;
  }
  std::cerr << "quendle: wrote the contact sheet to " << args[1] << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  const std::string command = args.front();
  args.erase(args.begin());
  if (command == "run") return Run(args);
  if (command == "export") return Export(args);
  if (command == "sheet") return Sheet(args);
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << kHelp;
    return 0;
  }
  return Usage();
}
