// The host's test: the pause ends once and its caption lights some pixels.
#include <iostream>

#include "demo.h"

int main() {
  const host::Outcome outcome = host::PlayPause();
  std::cout << outcome.Name << ": " << outcome.Ends << " end, " << outcome.LitPixels
            << " lit pixels\n";
  return outcome.Ends == 1 && outcome.LitPixels > 0 ? 0 : 1;
}
