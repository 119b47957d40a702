#pragma once
// What the programs' manual pages and bash completions give: the page's text
// as a reader sees it, and the words a completion offers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The page's text without roff's font changes and escapes.
inline std::string ManPageText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  std::string text = std::regex_replace(s.str(), std::regex(R"(\\f[BIRP]|\\[,/&])"), "");
  text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  return std::regex_replace(text, std::regex(R"(\\e)"), "\\");
}

// What the completion function of script offers for the words typed so far
// (the last one being completed), in a bash that sourced the script; run in
// dir, where it leaves its scratch files.
inline std::set<std::string> Completions(const std::filesystem::path& dir, const std::string& script,
                                         const std::string& function,
                                         const std::vector<std::string>& words) {
  std::string array;
  for (const std::string& w : words) array += " '" + w + "'";
  const std::filesystem::path run = dir / "complete.sh", offeredFile = dir / "offered.txt";
  std::ofstream(run) << "cd '" << dir.string() << "'\nsource '" << script << "'\n"
                     << "COMP_WORDS=(" << array << ")\nCOMP_CWORD=" << words.size() - 1 << "\n"
                     << function << "\nprintf '%s\\n' \"${COMPREPLY[@]}\" > offered.txt\n";
  EXPECT_EQ(std::system(("bash --norc --noprofile '" + run.string() + "'").c_str()), 0);
  std::ifstream in(offeredFile);
  std::set<std::string> offered;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) offered.insert(line);
  return offered;
}
