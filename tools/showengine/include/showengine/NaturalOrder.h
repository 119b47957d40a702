#pragma once
// The order people expect of file names: runs of digits compared by their
// value (2 before 10), letters without regard to case (a before B).
#include <string_view>

// A strict weak order, total on distinct names: names that differ only in
// case or in leading zeros fall back to their bytes.
bool NaturalLess(std::string_view a, std::string_view b);
