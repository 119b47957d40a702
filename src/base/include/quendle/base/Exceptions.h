#pragma once
// The platform's exception classes: each carries one message text, shown as it
// stands by the application's default error report.
#include <stdexcept>
#include <string>
#include "quendle/base/Export.h"

namespace quendle {

class QUENDLE_BASE_EXPORT Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// A file that is missing or cannot be opened for reading.
class QUENDLE_BASE_EXPORT EFOpenError : public Exception {
 public:
  using Exception::Exception;
};

// Data that is not a valid picture of the expected kind.
class QUENDLE_BASE_EXPORT EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

// Any other misuse of a platform object (for example drawing on an image that
// holds no bitmap).
class QUENDLE_BASE_EXPORT EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
};

// Message texts of the bitmap loader.
QUENDLE_BASE_EXPORT std::string FileOpenErrorMessage(const std::string& fileName);
inline const char* const kInvalidBitmapMessage = "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です";

}  // namespace quendle
