#pragma once
// The window's pages as the parameters of a test: each page in the rail's order, the test
// named after it ("Pages/ReadingOrder.NoNameIsReadTwice/HOME").

#include <gtest/gtest.h>

#include <string>

#include "ui/page.h"

namespace corvane::test {

inline auto every_page() { return ::testing::ValuesIn(kAllPages); }

inline std::string page_test_name(const ::testing::TestParamInfo<Page>& info) {
  return std::string(page_name(info.param));
}

}  // namespace corvane::test
