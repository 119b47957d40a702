#pragma once
// Names parameterised test cases after their Name field.
#include <gtest/gtest.h>

#include <string>

struct TCaseName {
  template <class T>
  std::string operator()(const testing::TestParamInfo<T>& c) const {
    return c.param.Name;
  }
};
inline constexpr TCaseName CaseName;
