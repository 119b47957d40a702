#pragma once
// The box a show plays its transitions in, shared by the slideshow and the
// frei0r plugins so that both draw the same frames.
#include "quendle/Quendle.h"
#include "quendle/surface/object/Controls.h"
#include "showengine/ShowPlan.h"

// A box filling form (w x h, the ground's colour), painted, without a caption:
// a transition ends on the plain picture.
TQuendle* AddShowBox(TForm& form, int w, int h, TColor ground);

// A hidden picture control of form holding a w x h bitmap: one of the two
// pictures a transition plays between.
TImage* AddShowPicture(TForm& form, int w, int h);

// Starts t on box from the picture shown now to the one coming: the box starts
// from what the show shows, and t says which of the two is its picture and
// which its backdrop.
void StartTransition(TQuendle& box, const TTransition& t, TImage* shown, TImage* coming);
