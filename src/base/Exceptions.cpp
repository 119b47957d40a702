/*
 * Builds the Japanese message saying that the named file cannot be opened.
 */
#include "quendle/base/Exceptions.h"

namespace quendle {

std::string FileOpenErrorMessage(const std::string& fileName) {
  return "ﾌｧｲﾙ " + fileName + " は開けません";
}

}  // namespace quendle
