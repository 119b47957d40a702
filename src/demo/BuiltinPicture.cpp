/*
 * Decodes the BMP image that the build embeds in the program into a fresh TBitmap on each call, so
 * every caller owns a separate object.
 */
#include "demo/BuiltinPicture.h"

#include "quendle/surface/bitmapfile/BmpReader.h"

// Generated at build time from builtin_picture.bmp (EmbedFile.cmake).
extern const std::uint8_t kBuiltinPictureBmp[];
extern const std::size_t kBuiltinPictureBmpSize;

std::span<const std::uint8_t> BuiltinPictureBytes() {
  return {kBuiltinPictureBmp, kBuiltinPictureBmpSize};
}

std::unique_ptr<TBitmap> BuiltinPicture() {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->Adopt(DecodeBmp(BuiltinPictureBytes()));
  return bitmap;
}
