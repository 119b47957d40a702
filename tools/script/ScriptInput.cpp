/*
 * Reads a whole script from a named file, or from standard input for "-", and returns its text. On
 * failure the reason goes to standard error and the caller gets nullopt.
 */
#include "script/ScriptInput.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "common/Message.h"
#include "script/Script.h"

namespace {

std::nullopt_t CannotOpen(const std::string& name, const std::string& why) {
  Say(std::cerr, "cannot open " + name + ": " + why);
  return std::nullopt;
}

std::nullopt_t TooLong(const std::string& why) {
  Say(std::cerr, why);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadScriptOrSayWhy(const std::string& name) {
  std::string why;
  if (name == "-") {
    std::string text = ReadScriptText(std::cin, why);
    if (!why.empty()) return TooLong(why);
    return text;
  }
  std::error_code ec;
  // On some systems a directory opens like a file and fails only when read, so it is refused
  // first.
  if (std::filesystem::is_directory(name, ec)) return CannotOpen(name, std::strerror(EISDIR));
  std::ifstream in(name, std::ios::binary);
  if (!in) return CannotOpen(name, std::strerror(errno));
  std::string text = ReadScriptText(in, why);
  if (!why.empty()) return TooLong(why);
  if (in.bad()) return CannotOpen(name, "read error");
  return text;
}
