#include "cli/ScriptInput.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "runner/Script.h"

TScriptRead ReadScript(const std::string& name, std::string& text, std::string& why) {
  if (name == "-") {
    text = ReadScriptText(std::cin, why);
    return why.empty() ? TScriptRead::Read : TScriptRead::TooLong;
  }
  std::error_code ec;
  if (std::filesystem::is_directory(name, ec)) {
    why = std::strerror(EISDIR);
    return TScriptRead::CannotOpen;
  }
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    why = std::strerror(errno);
    return TScriptRead::CannotOpen;
  }
  text = ReadScriptText(in, why);
  if (!why.empty()) return TScriptRead::TooLong;
  if (in.bad()) {
    why = "read error";
    return TScriptRead::CannotOpen;
  }
  return TScriptRead::Read;
}
