/*
 * Holds what the subcommands' parsers share: usage lines, help formatting, the quiet flag and
 * usage errors. SetUsage files a line under the parser's address, and the formatter looks it up
 * there when help is printed, falling back to CLI11's own line.
 */
#include "cli/Subcommand.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <map>

#include "cli/UsageText.h"
#include "common/Message.h"

namespace {

// A function's static is built on first use, so it is ready whenever SetUsage is called.
std::map<const CLI::App*, std::string>& Usages() {
  static std::map<const CLI::App*, std::string> usages;
  return usages;
}

class TUsageFormatter : public CLI::Formatter {
 public:
  std::string make_usage(const CLI::App* app, std::string name) const override {
    const auto found = Usages().find(app);
    return found == Usages().end() ? CLI::Formatter::make_usage(app, std::move(name))
                                   : "Usage: " + found->second + "\n";
  }

  // --help-all shows each subcommand's footer too, which its options' help
  // points to ("see below"), indented as the rest of its part.
  std::string make_expanded(const CLI::App* sub) const override {
    std::string text = CLI::Formatter::make_expanded(sub);
    const std::string footer = sub->get_footer();
    if (footer.empty()) return text;
    std::string indented = "\n";  // a blank line after the options
    bool lineStart = true;
    for (char c : footer) {
      // Blank lines get no indent, so they carry no trailing spaces.
      if (lineStart && c != '\n') indented += "  ";
      indented += c;
      lineStart = c == '\n';
    }
    return text + indented + "\n";
  }
};

}  // namespace

// The key is an address, so the parser must not move or be replaced after this call.
void SetUsage(CLI::App& parser, std::string usage) { Usages()[&parser] = std::move(usage); }

std::shared_ptr<CLI::Formatter> UsageFormatter() { return std::make_shared<TUsageFormatter>(); }

const char* const kExitStatusHelp =
    "Exit status: 0 done, 1 failed (a line of the script raised an error, or\n"
    "nothing, or not all, was written; a file that failed is removed), 2 bad usage\n"
    "or a bad script.";

std::string CommandName(const CLI::App& parser) {
  const CLI::App* parent = parser.get_parent();
  // Climbs to the root first, so the names come out in the order they are typed.
  return parent ? CommandName(*parent) + " " + parser.get_name() : parser.get_name();
}

void AddQuietFlag(CLI::App& parser, bool& quiet) {
  parser.add_flag("-q,--quiet", quiet, "Print no progress and no summary, only errors");
}

int UsageError(const CLI::App& parser, const std::string& what) {
  std::cerr << UsageErrorText("quendle", CommandName(parser), what);
  return kExitUsage;
}
