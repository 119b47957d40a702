/*
 * Defines the declared name function, returning one fixed string.
 */
#include "surface/Application.h"

std::string host::ApplicationName() { return "embedding host"; }
