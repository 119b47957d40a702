/*
 * Paints the paint boxes below a control, going down into nested window controls as it meets them.
 */
#include "quendle/surface/object/FormShow.h"

namespace quendle {

void PaintBoxesOnShow(TWinControl& root) {
  for (TControl* c : root.Controls()) {
    if (auto* box = dynamic_cast<TPaintBox*>(c)) box->Paint();
    if (auto* child = dynamic_cast<TWinControl*>(c)) PaintBoxesOnShow(*child);
  }
}

}  // namespace quendle
