#pragma once
// The host's own application header, named as one of quendle's folders is.
#include <string>

namespace host {
std::string ApplicationName();
}  // namespace host
