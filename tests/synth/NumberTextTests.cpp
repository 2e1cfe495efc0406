#include <gtest/gtest.h>

#include <climits>

#include "synth/params/NumberText.h"

namespace Q27Q0 {
namespace {

template <typename T>
struct ReadCase {
  const char* text;
  bool reads;
  T value;
  int consumed;
};

// Reads each text with read(p, value) and checks the result and how far p moved.
template <typename T, typename Read, size_t N>
void CheckReads(const ReadCase<T> (&cases)[N], Read read) {
  for (const auto& c : cases) {
    const char* p = c.text;
    T v = -777;
    EXPECT_EQ(read(p, v), c.reads) << c.text;
    if (c.reads) {
      EXPECT_EQ(v, c.value) << c.text;
    }
    EXPECT_EQ(p - c.text, c.consumed) << c.text;
  }
}

TEST(NumberText, IntegersWithBasePrefix) {
  const ReadCase<int32_t> cases[] = {
      {"42", true, 42, 2},       {" -12abc", true, -12, 4}, {"+5", true, 5, 2},
      {"0x1F", true, 31, 4},     {"0X1f~", true, 31, 4},    {"010", true, 8, 3},
      {"08", true, 0, 1},        {"0x", true, 0, 1},        {"0", true, 0, 1},
      {"abc", false, 0, 0},      {"", false, 0, 0},         {"-", false, 0, 0},
      {"99999999999", true, INT_MAX, 11}, {"-99999999999", true, INT_MIN, 12},
  };
  CheckReads(cases, [](const char*& p, int32_t& v) { return ReadInteger(p, v); });
  EXPECT_EQ(IntegerOrZero(nullptr), 0);
  EXPECT_EQ(IntegerOrZero("x1"), 0);
  EXPECT_EQ(IntegerOrZero("0x10"), 16);
}

TEST(NumberText, DecimalRealsOnly) {
  const ReadCase<double> cases[] = {
      {" 1.25x", true, 1.25, 5}, {"-.5", true, -0.5, 3}, {"+2.", true, 2.0, 3}, {"1e3", true, 1000, 3},
      {"1e", true, 1, 1},        {"1e+", true, 1, 1},   {"0x10", true, 0, 1}, {"inf", false, 0, 0},
      {"nan", false, 0, 0},      {".", false, 0, 0},    {"+", false, 0, 0},   {"", false, 0, 0},
  };
  CheckReads(cases, [](const char*& p, double& v) { return ReadReal(p, v); });
  const char* p = "-1";
  double v = 0;
  EXPECT_FALSE(ReadReal(p, v, true, false)) << "no sign where signs are operators";
  p = " 1";
  EXPECT_FALSE(ReadReal(p, v, false, false));
}

}  // namespace
}  // namespace Q27Q0
