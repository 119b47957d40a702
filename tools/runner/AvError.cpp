/*
 * Turns FFmpeg status codes into text and exceptions; AvCheck returns a status of zero or more
 * unchanged, so it can wrap a call.
 */
#include "runner/AvError.h"

#include <new>

extern "C" {
#include <libavutil/error.h>
}

std::string AvErrorText(int status) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(status, text, sizeof text);
  return text;
}

int AvCheck(int status, const std::string& what) {
  if (status == AVERROR(ENOMEM)) throw std::bad_alloc();
  if (status < 0) throw std::runtime_error(what + ": " + AvErrorText(status));
  return status;
}
