#pragma once
// The calls of one masked frame, made inside this scope: a work image filled
// with one colour, a figure of one colour painted on it, the picture ANDed
// into it, optionally a backdrop blended in where the figure is not (through a
// scratch bitmap), and the picture's block copied from it to the box. Inside a
// TBandedDrawing scope these calls may be drawn as one pass over the box (the
// work image and the scratch then get their pixels when they are next looked
// at); the pixels and the calls observers see are those of the calls drawn one
// after the other. Other calls in the scope are drawn as they come.
#include "quendle/surface/Export.h"

namespace quendle {

namespace raster {
class TDrawBatch;
}

class QUENDLE_SURFACE_EXPORT TMaskedSequence {
 public:
  TMaskedSequence();
  ~TMaskedSequence();
  TMaskedSequence(const TMaskedSequence&) = delete;
  TMaskedSequence& operator=(const TMaskedSequence&) = delete;

 private:
  raster::TDrawBatch* FBatch;
};

}  // namespace quendle
