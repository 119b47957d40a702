#pragma once
// A picture brought to a slideshow's frame size once, before it is shown:
// scaled with its aspect kept, either whole inside the frame on the ground
// colour or covering the frame with the overhang cut off equally on both
// sides, through libswscale's Lanczos filter.
#include <atomic>
#include <string>

#include "quendle/picture/PictureFile.h"

#include "quendle/surface/raster/Bitmap.h"
#include "quendle/surface/raster/Color.h"

enum class TFitMode { Inside, Fill };

struct TPlacement {
  int X = 0, Y = 0, Width = 0, Height = 0;
};

// Where a w x h picture lands in a W x H frame (Inside; Fill covers the frame).
TPlacement InsidePlacement(int w, int h, int frameWidth, int frameHeight);
// The part of a w x h picture that Fill scales to the whole W x H frame.
TPlacement FillCrop(int w, int h, int frameWidth, int frameHeight);

// Draws picture into frame (whose size is the target). A picture that needs
// no scaling is copied pixel for pixel. Throws std::runtime_error when the
// scaler cannot be set up. Once abandon is set, the scaling stops between
// slices of rows with EPictureAbandoned (the frame then half drawn).
void FitPicture(const TDecodedImage& picture, TBitmap& frame, TFitMode mode, TColor ground,
                const std::atomic<bool>* abandon = nullptr);

// The box a picture decoded for a fit into frame is shrunk for
// (TPictureOptions::ShrinkFor).
TShrinkBox ShrinkBoxFor(const TBitmap& frame, TFitMode mode);
// The same for a picture decoded with ShrinkBoxFor(frame, mode), perhaps at a
// reduced size: placed where its stored size would be, then scaled from what
// was decoded.
void FitPicture(const TDecodedPicture& picture, TBitmap& frame, TFitMode mode, TColor ground,
                const std::atomic<bool>* abandon = nullptr);
// Reads a picture file with options and fits it into frame. A picture that
// the fit scales down to half or less is decoded smaller where its format
// allows (JPEG: the smallest DCT scale still at least the fitted size), so the
// scaler starts from fewer pixels; any other picture as FitPicture above.
// Raises what ReadPicture raises.
void ReadFittedPicture(const std::string& file, TBitmap& frame, TFitMode mode, TColor ground,
                       TPictureOptions options);
