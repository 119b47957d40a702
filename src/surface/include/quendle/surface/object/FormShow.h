#pragma once
// What every window host does when it first shows a form: each paint box in
// the form's control tree is painted once, so its canvas takes the box's font
// and colour and the parent's ground shows in it.
#include "quendle/surface/object/Controls.h"
#include "quendle/surface/Export.h"

namespace quendle {

QUENDLE_SURFACE_EXPORT void PaintBoxesOnShow(TWinControl& root);

}  // namespace quendle
