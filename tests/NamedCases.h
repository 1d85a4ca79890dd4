// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A table of cases whose rows carry a name: the name is what a failure prints
// of the row and what the test is called. A test file brings PrintTo in with
// `using testing_support::PrintTo;` beside its cases.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace testing_support {

template <typename Case>
requires requires(const Case& c) {
  std::string(c.name);
}
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

// For INSTANTIATE_TEST_SUITE_P: each test is named for its row.
struct CaseName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

}  // namespace testing_support
