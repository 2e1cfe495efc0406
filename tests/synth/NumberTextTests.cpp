#include <gtest/gtest.h>

#include <climits>

#include "synth/NumberText.h"

namespace Q27Q0 {
namespace {

TEST(NumberText, IntegersWithBasePrefix) {
  struct Case {
    const char* text;
    bool reads;
    int32_t value;
    int consumed;
  } cases[] = {
      {"42", true, 42, 2},       {" -12abc", true, -12, 4}, {"+5", true, 5, 2},
      {"0x1F", true, 31, 4},     {"0X1f~", true, 31, 4},    {"010", true, 8, 3},
      {"08", true, 0, 1},        {"0x", true, 0, 1},        {"0", true, 0, 1},
      {"abc", false, 0, 0},      {"", false, 0, 0},         {"-", false, 0, 0},
      {"99999999999", true, INT_MAX, 11}, {"-99999999999", true, INT_MIN, 12},
  };
  for (const auto& c : cases) {
    const char* p = c.text;
    int32_t v = -777;
    EXPECT_EQ(ReadInteger(p, v), c.reads) << c.text;
    if (c.reads) {
      EXPECT_EQ(v, c.value) << c.text;
    }
    EXPECT_EQ(p - c.text, c.consumed) << c.text;
  }
  EXPECT_EQ(IntegerOrZero(nullptr), 0);
  EXPECT_EQ(IntegerOrZero("x1"), 0);
  EXPECT_EQ(IntegerOrZero("0x10"), 16);
}

TEST(NumberText, DecimalRealsOnly) {
  struct Case {
    const char* text;
    bool reads;
    double value;
    int consumed;
  } cases[] = {
      {" 1.25x", true, 1.25, 5}, {"-.5", true, -0.5, 3}, {"+2.", true, 2.0, 3}, {"1e3", true, 1000, 3},
      {"1e", true, 1, 1},        {"1e+", true, 1, 1},   {"0x10", true, 0, 1}, {"inf", false, 0, 0},
      {"nan", false, 0, 0},      {".", false, 0, 0},    {"+", false, 0, 0},   {"", false, 0, 0},
  };
  for (const auto& c : cases) {
    const char* p = c.text;
    double v = -777;
    EXPECT_EQ(ReadReal(p, v), c.reads) << c.text;
    if (c.reads) {
      EXPECT_EQ(v, c.value) << c.text;
    }
    EXPECT_EQ(p - c.text, c.consumed) << c.text;
  }
  const char* p = "-1";
  double v = 0;
  EXPECT_FALSE(ReadReal(p, v, true, false)) << "no sign where signs are operators";
  p = " 1";
  EXPECT_FALSE(ReadReal(p, v, false, false));
}

}  // namespace
}  // namespace Q27Q0
