/*
 * Reads a picture's size without decoding it and derives from it a first window that fits the
 * screen.
 */
#include "WindowFit.h"

#include <QImageReader>
#include <QString>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kScreenShare = 0.8;
const QSize kFallback(960, 640);
const QSize kSmallest(320, 240);

}  // namespace

QSize PictureSizeOnScreen(const std::string& file, double devicePixelRatio) {
  if (file.empty()) return {};
  QImageReader reader(QString::fromStdString(file));
  QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return {};
  // The size in the file is from before the rotation, so a quarter turn swaps its sides.
  if (reader.transformation() & QImageIOHandler::TransformationRotate90) size.transpose();
  const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  return QSize(std::max(1, int(std::lround(size.width() / ratio))),
               std::max(1, int(std::lround(size.height() / ratio))));
}

QSize FirstWindowSize(QSize picture, QSize screenArea) {
  const QSize room(std::max(1, int(screenArea.width() * kScreenShare)),
                   std::max(1, int(screenArea.height() * kScreenShare)));
  if (!picture.isValid() || picture.isEmpty()) return kFallback.boundedTo(room);
  QSize size = picture;
  if (size.width() > room.width() || size.height() > room.height())
    size = picture.scaled(room, Qt::KeepAspectRatio);
  // The room outranks the smallest size because it is applied later. In a room of 800 x 800, a
  // picture of 4000 x 1000 scales to 800 x 200 and gets a window of 800 x 240.
  return size.expandedTo(kSmallest).boundedTo(room).expandedTo(QSize(1, 1));
}
