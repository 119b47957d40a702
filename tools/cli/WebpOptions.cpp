/*
 * Registers two number options that write into the caller's variables, which must outlive parsing.
 */
#include "cli/WebpOptions.h"

#include <CLI/CLI.hpp>

#include "cli/UsageText.h"

void AddWebpOptions(CLI::App& parser, int& quality, int& speed, const std::string& qualityDefault) {
  // The range starts at 0, so -1 cannot be typed.
  parser.add_option("--quality", quality,
                    "WebP: lossy at quality N, 0-100 (default: " + qualityDefault + ")")
      ->type_name("N")
      ->check(NumberFrom(0, 100));
  parser.add_option("--speed", speed,
                    "WebP: 0 (smallest file) to 6 (fastest); default 6 lossless, 2 lossy")
      ->type_name("N")
      ->check(NumberFrom(0, 6));
}
