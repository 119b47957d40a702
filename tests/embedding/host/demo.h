/*
 * Hands a played pause's results back in plain standard types.
 */
#pragma once
#include <string>

namespace host {
struct Outcome {
  int Ends = 0;
  int LitPixels = 0;
  std::string Name;
};
Outcome PlayPause();
}  // namespace host
