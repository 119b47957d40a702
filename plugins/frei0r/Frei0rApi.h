#pragma once
// The frei0r API (Debian's frei0r-plugins-dev): a C header that declares its
// functions without C linkage of its own.
extern "C" {
#include <frei0r.h>
}
