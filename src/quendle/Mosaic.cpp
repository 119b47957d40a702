// Not written yet: until this renderer lands, its effect codes draw nothing and
// hold at frame 0.
#include "quendle/Quendle.h"

void TQuendle::DrawMosaic() {}
