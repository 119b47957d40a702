#pragma once
// A photograph's stand-in for the benchmarks that run ffmpeg beside us:
// smooth light and colour with fine grain, so that the encoders have texture
// to work on as they would with a photo.
#include <string>

namespace bench {

// Writes picture number kind (each looks different) of w x h as a PNG file.
void WritePhotoPicture(const std::string& file, int w, int h, int kind);

}  // namespace bench
