#pragma once
// Why a picture file could not be opened for reading, in the system's words.
#include <string>

namespace quendle {

// Looks at the file again as the reader opens it (never blocking on a FIFO):
// the system's reason ("No such file or directory", "Too many levels of
// symbolic links", "Permission denied", "Is a directory"), or, for a file
// that opens but is no regular file, what it is ("a FIFO, not a regular
// file"). Empty when the file now opens as a regular one.
std::string OpenFailureReason(const std::string& fileName);

}  // namespace quendle
