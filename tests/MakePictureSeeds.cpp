// make_picture_seeds DIR: writes the picture fuzz target's seeds into DIR:
// small good files of every format and variant, and the hostile files of the
// tests. (BMP seeds come from the bitmap target's corpus.)
#include <cstdio>
#include <filesystem>

#include "HostilePictures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_picture_seeds DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  for (const auto& [name, bytes] : GoodPictureSeeds()) WriteFileBytes((dir / name).string(), bytes);
  for (const THostileCase& c : HostilePictureCases())
    if (!c.Bytes.empty()) WriteFileBytes((dir / ("hostile-" + c.Name)).string(), c.Bytes);
  return 0;
}
