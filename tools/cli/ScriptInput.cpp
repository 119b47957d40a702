#include "cli/ScriptInput.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

bool ReadScript(const std::string& name, std::string& text, std::string& why) {
  std::stringstream s;
  if (name == "-") {
    s << std::cin.rdbuf();
  } else {
    std::error_code ec;
    if (std::filesystem::is_directory(name, ec)) {
      why = std::strerror(EISDIR);
      return false;
    }
    std::ifstream in(name, std::ios::binary);
    if (!in) {
      why = std::strerror(errno);
      return false;
    }
    s << in.rdbuf();
    if (in.bad()) {
      why = "read error";
      return false;
    }
  }
  text = s.str();
  return true;
}
