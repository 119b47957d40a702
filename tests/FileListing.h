#pragma once
// The names of everything below a directory, relative to it: compared before
// and after a run to show that it left nothing behind (or just its output).
#include <filesystem>
#include <set>
#include <string>

inline std::set<std::string> Listing(const std::filesystem::path& dir = ".") {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    names.insert(std::filesystem::relative(e.path(), dir).string());
  return names;
}
