#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "synth/params/MathExp.h"
#include "tests/support/TraceCapture.h"

namespace Q27Q0 {
namespace {

constexpr const char* kParen = "mathexp: parenthesis missmatch\n";
constexpr const char* kToken = "mathexp: invalid token\n";
constexpr const char* kSequence = "mathexp: invalid token sequence\n";

TEST(MathExp, EvaluatesLeftToRightInSinglePrecision) {
  struct Case {
    const char* text;
    float v;
    float result;
  } cases[] = {
      {"v", 3, 3},
      {"v ", 3, 3},
      {" \tv\r\n", 3, 3},
      {"v*2", 21, 42},
      {"2*v", 21, 42},
      {"-1*v", 4, -4},
      {"100-v", 30, 70},
      {"1+2*3", 0, 9},  // no precedence
      {"2--1", 0, 3},
      {"- 1", 0, -1},
      {"1 - -v", 2, 3},
      {"!0", 0, 1},
      {"!5", 0, 0},
      {"(v>10)&(v<20)", 15, 1},
      {"(v>10)&(v<20)", 10, 0},
      {"(v>10)&(v<20)", 25, 0},
      {"0|0", 0, 0},
      {"0|2", 0, 1},
      {"2<=2", 0, 1},
      {"3>=4", 0, 0},
      {"3=3", 0, 1},
      {"3!=3", 0, 0},
      {"1<2<1", 0, 0},  // (1<2) is 1, then 1<1 is 0
      {"3<2<1", 0, 1},  // (3<2) is 0, then 0<1 is 1
      {"((1+2)*(3))", 0, 9},
      {"1.5e1+.5", 0, 15.5f},
      {"16777216+1", 0, 16777216},  // 32-bit reals lose the 1
      {"(0/0)!=(0/0)", 0, 1},       // every comparison with NaN is false
      {"(0/0)=(0/0)", 0, 0},
      {"(0/0)<1", 0, 0},
  };
  for (const auto& c : cases) {
    float r = -12345;
    std::string trace = TestSupport::CaptureTrace([&] { EXPECT_TRUE(mathexp(c.text, c.v, &r)) << c.text; });
    EXPECT_EQ(r, c.result) << c.text;
    EXPECT_EQ(trace, "") << c.text;
  }
  float r = 0;
  ASSERT_TRUE(mathexp("1/0", 0, &r));
  EXPECT_TRUE(std::isinf(r));
}

TEST(MathExp, ReportsItsThreeFailures) {
  struct Case {
    const char* text;
    const char* trace;
  } cases[] = {
      {"(v", kParen},
      {"(1+(2)", kParen},
      {"v v", kSequence},
      {"--1", kSequence},
      {"1+", kSequence},
      {"+1", kSequence},
      {"1!2", kSequence},  // "!" in operator position
      {"!", kSequence},
      {"   ", kSequence},
      {"1.2.3", kSequence},
      {"abc", kToken},
      {"v)", kToken},
      {"v+x", kToken},
      {"(v+x)", kToken},
      {"", ""},    // empty: silent
      {"()", ""},  // an empty inner text fails silently, and so does the whole
  };
  for (const auto& c : cases) {
    float r = 7;
    std::string trace = TestSupport::CaptureTrace([&] { EXPECT_FALSE(mathexp(c.text, 1, &r)) << c.text; });
    EXPECT_EQ(trace, c.trace) << c.text;
    EXPECT_EQ(r, 7) << "the result is left alone on failure: " << c.text;
  }
  float r = 0;
  EXPECT_FALSE(mathexp(nullptr, 1, &r));
}

}  // namespace
}  // namespace Q27Q0
