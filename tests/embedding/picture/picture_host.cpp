// A host that shows photos and writes no loader of its own: it decodes JPEG
// files through the installed picture library alone. The 24 x 16 colour JPEG
// comes out at its size; the 17 x 11 grey one, whose EXIF orientation (8)
// turns it a quarter, stands upright as 11 x 17 when asked; a missing file is
// a clear error, not a crash.
//   picture_host COLOUR.jpg EXIF8.jpg
#include <cstdio>
#include <string>

#include "quendle/picture/PictureFile.h"

namespace {

bool HasSize(const quendle::TDecodedImage& image, int width, int height, const char* what) {
  if (image.Width == width && image.Height == height) return true;
  std::fprintf(stderr, "%s: %d x %d, not %d x %d\n", what, image.Width, image.Height, width, height);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: picture_host COLOUR.jpg EXIF8.jpg\n");
    return 2;
  }
  if (!HasSize(quendle::ReadPictureFile(argv[1]), 24, 16, argv[1])) return 1;
  quendle::TPictureOptions upright;
  upright.Upright = true;
  const quendle::TDecodedPicture turned = quendle::ReadPicture(argv[2], upright);
  if (turned.Orientation != 8 || !HasSize(turned.Image, 11, 17, argv[2])) return 1;
  try {
    quendle::ReadPictureFile(std::string(argv[1]) + ".missing");
    std::fprintf(stderr, "a missing file was read\n");
    return 1;
  } catch (const quendle::EFOpenError&) {
  }
  std::printf("decoded %s and %s\n", argv[1], argv[2]);
  return 0;
}
