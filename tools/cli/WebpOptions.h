#pragma once
// --quality and --speed, the WebP choices that export and slideshow share.
#include <string>

namespace CLI {
class App;
}

// Adds the two options to parser; -1 stays in each when it is not given.
// qualityDefault is what the help says --quality is without it.
void AddWebpOptions(CLI::App& parser, int& quality, int& speed,
                    const std::string& qualityDefault = "lossless, every pixel kept");
