#pragma once
// The size of the viewer's first window: the first picture's own size, made
// smaller to fit in 80 % of the screen (its aspect kept), never tiny.
#include <QSize>
#include <string>

// A picture's upright size in the screen's logical pixels, from its header
// (nothing decoded); invalid when the header cannot be read.
QSize PictureSizeOnScreen(const std::string& file, double devicePixelRatio);

// The window for a picture of that size on a screen area of that size; an
// invalid picture size gets a window of 960 x 640 (or what fits).
QSize FirstWindowSize(QSize picture, QSize screenArea);
