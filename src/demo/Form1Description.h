#pragma once
// The stored description of the demonstration window Form1.
#include "demo/FormDescription.h"

const TStoredForm& Form1Description();
