// GoogleTest's name for each row of a table of named rows: its `name`.
//
//   INSTANTIATE_TEST_SUITE_P(Forms, RealText, testing::ValuesIn(kRealForms), byName);
//   -> Forms/RealText.<test>/PlainDecimal, one per row
#pragma once

#include <string>

inline constexpr auto byName = [](const auto& info) { return std::string(info.param.name); };
