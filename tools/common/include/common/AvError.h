#pragma once
// FFmpeg's status codes as readable exceptions.
#include <stdexcept>
#include <string>

// Throws std::runtime_error("WHAT: FFmpeg's text for status") when status < 0,
// std::bad_alloc for AVERROR(ENOMEM); returns status otherwise.
int AvCheck(int status, const std::string& what);
std::string AvErrorText(int status);

// FFmpeg's own log lines (its warnings, its errors with their pointer
// addresses, the encoders' statistics) never reach the terminal: a failure is
// told once, in the program's message, with the reason its status gives.
void SilenceAvLog();
