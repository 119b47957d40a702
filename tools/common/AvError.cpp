/*
 * Turns libav status codes into text or exceptions.
 */
#include "common/AvError.h"

#include <new>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

std::string AvErrorText(int status) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(status, text, sizeof text);
  return text;
}

void SilenceAvLog() { av_log_set_level(AV_LOG_QUIET); }

int AvCheck(int status, const std::string& what) {
  // ENOMEM is a negative status too, so it must be tested before the general case.
  if (status == AVERROR(ENOMEM)) throw std::bad_alloc();
  if (status < 0) throw std::runtime_error(what + ": " + AvErrorText(status));
  return status;
}
