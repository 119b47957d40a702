#pragma once
// Checking that a call raises EDimError with the given message.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "quendle/lintdim2/LintDim2.h"

// Runs f, expecting EDimError with exactly the given message.
inline void ExpectDimError(const std::function<void()>& f, const std::string& message) {
  try {
    f();
    ADD_FAILURE() << "no EDimError, expected \"" << message << "\"";
  } catch (const EDimError& e) {
    EXPECT_EQ(e.Message(), message);
  }
}
