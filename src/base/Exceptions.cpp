#include "quendle/base/Exceptions.h"

std::string FileOpenErrorMessage(const std::string& fileName) {
  return "ﾌｧｲﾙ " + fileName + " は開けません";
}
