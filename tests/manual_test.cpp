// The manual page made from the help at build time, and the bash completion:
// neither may miss a subcommand or an option that the program's --help shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DemoFixture.h"
#include "ProgramManual.h"
#include "ProgramRun.h"
#include "runner/Sheet.h"

namespace {

// Compared as a vector, so the order must be that of the help as well. A new subcommand has to be
// added here and in the first completion case below.
const std::vector<std::string> kSubcommands = {"run", "export", "sheet", "slideshow"};

// A failed run is recorded with its error output but does not stop the caller, which goes on with
// whatever was printed.
std::string Help(const std::vector<std::string>& args) {
  const TProgramResult r = RunQuendle(args);
  EXPECT_EQ(r.Status, 0) << r.Err;
  return r.Out;
}

// The lines of a help section ("Options:", "Subcommands:") up to the blank line.
std::vector<std::string> Section(const std::string& help, const std::string& title) {
  // The title must match a whole line and is not returned itself. A title that never appears gives
  // an empty list, and a section at the end of the text needs no blank line to close it.
  std::istringstream in(help);
  std::vector<std::string> lines;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line == title) inside = true;
    else if (inside && line.empty()) break;
    else if (inside) lines.push_back(line);
  }
  return lines;
}

// "-o,--output OUT   The file..." gives -o and --output.
std::set<std::string> OptionNames(const std::string& help) {
  std::set<std::string> names;
  for (const std::string& line : Section(help, "Options:")) {
    std::istringstream fields(line);
    std::string first;
    // Only the text before the first space counts, so the argument name and the description are
    // dropped. The first word of every line in the section is taken, so each option must stay on a
    // line of its own.
    fields >> first;
    std::istringstream parts(first);
    for (std::string name; std::getline(parts, name, ',');) names.insert(name);
  }
  return names;
}

// Keeps the order of the help, unlike OptionNames, whose set sorts the names and drops repeats.
std::vector<std::string> SubcommandNames(const std::string& help) {
  std::vector<std::string> names;
  for (const std::string& line : Section(help, "Subcommands:")) {
    std::istringstream fields(line);
    std::string name;
    fields >> name;
    names.push_back(name);
  }
  return names;
}

std::string ManText() { return ManPageText(QUENDLE_MAN_PAGE); }

}  // namespace

TEST(Manual, PageShowsEverySubcommandAndOptionOfTheHelp) {
  const std::string page = ManText();
  // Stops the test at once: without a page every later search would fail too and bury the cause.
  ASSERT_NE(page.find(".TH QUENDLE \"1\""), std::string::npos) << "no manual page at " QUENDLE_MAN_PAGE;
  const std::string top = Help({"--help"});
  EXPECT_EQ(SubcommandNames(top), kSubcommands);
  for (const std::string& option : OptionNames(top))
    EXPECT_NE(page.find(option), std::string::npos) << option;
  for (const std::string& sub : SubcommandNames(top)) {
    const std::string help = Help({sub, "--help"});
    // The searches below start at this heading, so a text found only earlier in the page, such as
    // among the top options, does not count for the subcommand.
    const std::size_t section = page.find(".SS \"quendle " + sub + "\"");
    ASSERT_NE(section, std::string::npos) << sub;
    const std::set<std::string> options = OptionNames(help);
    // An empty set would let the loop below pass without checking anything.
    EXPECT_GE(options.size(), 2u) << sub;
    for (const std::string& option : options)
      EXPECT_NE(page.find(option, section), std::string::npos) << sub << " " << option;
    // The whole help, usage and notes included, line by line.
    std::istringstream lines(help);
    // Blank lines pass by themselves, since find of an empty string succeeds at the starting
    // position.
    for (std::string line; std::getline(lines, line);)
      EXPECT_NE(page.find(line, section), std::string::npos) << sub << ": " << line;
  }
}

namespace {

// What the completion offers for the words typed so far, run in the work folder.
std::set<std::string> Complete(const std::vector<std::string>& words) {
  // The folder is read at the time of the call, so a test must enter its work folder first. The
  // last word is the one being completed, and "" stands for a word not yet begun. The result is a
  // set, so the order of the offers is not checked.
  return Completions(std::filesystem::current_path(),
                     QUENDLE_TEST_DATA "/../tools/completion/quendle", "_quendle", words);
}

using TWords = std::set<std::string>;

}  // namespace

TEST(Completion, SubcommandsOptionsEffectsAndFiles) {
  TScopedWorkDir dir("completion_test");
  std::ofstream("show.txt") << "tick\n";
  // With show.txt in the folder, "s" tells which places take a file: after --audio it is offered,
  // after --size nothing is. Once -o has its x.mp4, the next word is again a file to read. The
  // lone "=" is there because bash splits --output=sh into three words at the equals sign.
  struct Case {
    std::vector<std::string> words;
    TWords offered;
  } cases[] = {
      {{"quendle", ""}, {"run", "export", "sheet", "slideshow"}},
      {{"quendle", "slideshow", "--effects", "Spot"}, {"SpotIn", "SpotOut", "SpotMove"}},
      {{"quendle", "slideshow", "-o", "x.mp4", "s"}, {"show.txt"}},
      {{"quendle", "slideshow", "--size", "s"}, {}},
      {{"quendle", "slideshow", "--audio", "sh"}, {"show.txt"}},
      {{"quendle", "slideshow", "--audio-fade", "s"}, {}},
      {{"quendle", "slideshow", "--au"}, {"--audio", "--audio-fade", "--audio-loop"}},
      {{"quendle", "slideshow", "--fit"}, {"--fit-to-audio"}},
      {{"quendle", "ex"}, {"export"}},
      {{"quendle", "run", "--t"}, {"--trace"}},
      {{"quendle", "export", "--e"}, {"--every-frame"}},
      {{"quendle", "export", "-o", "-", "--format", ""}, {"webp", "gif"}},
      {{"quendle", "export", "--sample", "--o"}, {"--output"}},
      {{"quendle", "sheet", "--effect", "Wh"}, {"WheelIn", "WheelOut"}},
      {{"quendle", "sheet", "-o", "x.png", "--effect", "Spi"}, {"SpinVir", "SpinHor"}},
      {{"quendle", "export", "-o", "sh"}, {"show.txt"}},
      {{"quendle", "sheet", "--output", "=", "sh"}, {"show.txt"}},
      {{"quendle", "run", "s"}, {"show.txt"}},
      {{"quendle", "sheet", "x"}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Complete(c.words), c.offered) << c.words.back();

  // The expected names come from the sheet code itself, so an effect added there must be offered
  // without a change to this test.
  const std::vector<std::string> effects = SheetEffects();
  EXPECT_EQ(Complete({"quendle", "sheet", "--effect", ""}), TWords(effects.begin(), effects.end()));
}

// Whatever --help lists: a subcommand added later is completed too, or this fails.
TEST(Completion, OffersEverySubcommandAndOptionOfTheHelp) {
  TScopedWorkDir dir("completion_options");
  const std::string top = Help({"--help"});
  const std::vector<std::string> subcommands = SubcommandNames(top);
  EXPECT_EQ(Complete({"quendle", ""}), TWords(subcommands.begin(), subcommands.end()));
  // Equality works both ways: an option missing from the completion fails, and so does one offered
  // that the help does not show.
  EXPECT_EQ(Complete({"quendle", "-"}), OptionNames(top));
  for (const std::string& sub : subcommands)
    EXPECT_EQ(Complete({"quendle", sub, "-"}), OptionNames(Help({sub, "--help"}))) << sub;
}
