#include "ShowPicture.h"

#include <QImage>

#include "picture/PictureFile.h"

namespace {

QImage ToQImage(const TDecodedImage& image) {
  QImage q(image.Width, image.Height, QImage::Format_RGB32);
  for (int y = 0; y < image.Height; ++y) {
    const std::uint32_t* from = image.Pixels.data() + std::size_t(y) * std::size_t(image.Width);
    auto* to = reinterpret_cast<std::uint32_t*>(q.scanLine(y));
    for (int x = 0; x < image.Width; ++x) to[x] = from[x] | 0xFF000000u;
  }
  return q;
}

}  // namespace

TPreparedPicture PrepareShowPicture(const std::string& file, int width, int height,
                                    const TShowFit& fit) {
  TPreparedPicture prepared;
  TPictureOptions options;
  options.Upright = true;
  const TDecodedImage picture = ReadPictureFile(file, options);
  const QImage scaled = ToQImage(picture).scaled(
      width, height, fit.Fill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio,
      Qt::SmoothTransformation);
  TDecodedImage& frame = prepared.Image;
  frame.Width = width;
  frame.Height = height;
  frame.Pixels.assign(std::size_t(width) * std::size_t(height), fit.Ground);
  const int ox = (width - scaled.width()) / 2, oy = (height - scaled.height()) / 2;
  for (int y = std::max(0, oy); y < std::min(height, oy + scaled.height()); ++y) {
    const auto* from = reinterpret_cast<const std::uint32_t*>(scaled.constScanLine(y - oy));
    std::uint32_t* to = frame.Pixels.data() + std::size_t(y) * std::size_t(width);
    for (int x = std::max(0, ox); x < std::min(width, ox + scaled.width()); ++x)
      to[x] = from[x - ox] & 0x00FFFFFFu;
  }
  return prepared;
}
