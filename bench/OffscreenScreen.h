#pragma once
// The viewer's benchmarks run on Qt's offscreen platform with one screen of
// the size they measure, unless the caller chose a platform of their own.
#include <filesystem>

namespace bench {

// Writes the platform's screen description into dir and chooses it; call
// before the application is made.
void UseOffscreenScreen(const std::filesystem::path& dir, int width, int height);

}  // namespace bench
