// quendle: the command-line runner. `quendle run SCRIPT [--trace]` plays a
// scenario script (a path, or - for standard input) against the component.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "runner/Runner.h"

namespace {

int Usage() {
  std::cerr << "usage: quendle run SCRIPT [--trace]\n"
               "  SCRIPT  a scenario script, or - for standard input\n";
  return 2;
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

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  const std::string command = args.front();
  args.erase(args.begin());
  if (command == "run") return Run(args);
  return Usage();
}
