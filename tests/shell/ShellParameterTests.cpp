// The twelve automatable parameters (the real-time controls), their texts, the value/text
// calls of effVendorSpecific, and the programs.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "editor/Q27VstRecords.h"
#include "tests/shell/ShellFixture.h"

namespace ShellTest {
namespace {

using ShellParameters = ShellFixture;

struct Row {
  const char* name;
  const char* label;
  int min, max;
};
constexpr Row kRows[12] = {
    {"CUTOFF", "", 0, 127},    {"RESO/HPF", "", 0, 127},  {"EG-INT", "", 0, 127},  {"EG-RLS", "", 0, 127},
    {"KNOB1-B", "", 0, 127},   {"KNOB2-B", "", 0, 127},   {"KNOB3-B", "", 0, 127}, {"KNOB4-B", "", 0, 127},
    {"ARP-GATE", "", -64, 63}, {"ARP-VEL", "", -64, 63},  {"ARP-LGT", "", -64, 63}, {"TEMPO", "bpm", 40, 240},
};

// kind 3 through effVendorSpecific: the text of a normalised value.
std::string ValueText(TestSupport::VstTestHost& host, VstInt32 index, float value, int32_t maxLength = 23,
                      VstIntPtr* answer = nullptr) {
  VendorParamText record{};
  record.value = value;
  record.maxLength = maxLength;
  std::memset(record.text, 'x', sizeof record.text);
  const VstIntPtr a = host.Dispatch(effVendorSpecific, kVendorValueToText, index, &record);
  if (answer) *answer = a;
  return std::string(record.text, strnlen(record.text, sizeof record.text));
}

// kind 4: the normalised value of a text.
float TextValue(TestSupport::VstTestHost& host, VstInt32 index, const char* text, VstIntPtr* answer = nullptr) {
  VendorParamText record{};
  record.value = -1.0f;
  std::memcpy(record.text, text, std::min(std::strlen(text), sizeof record.text));  // the record is zeroed
  const VstIntPtr a = host.Dispatch(effVendorSpecific, kVendorTextToValue, index, &record);
  if (answer) *answer = a;
  return record.value;
}

TEST_F(ShellParameters, NamesAndLabelsComeFromTheRealTimeControlRows) {
  LoadAndStart();
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(host_.Text(effGetParamName, i), kRows[i].name) << i;
    EXPECT_EQ(host_.Text(effGetParamLabel, i), kRows[i].label) << i;
    EXPECT_EQ(host_.Dispatch(effCanBeAutomated, i), 1) << i;
  }
  // Nothing beyond the twelve, and the knob page before them is no parameter.
  for (int i : {12, 13, -1, -100}) {
    EXPECT_EQ(host_.Text(effGetParamName, i), "") << i;
    EXPECT_EQ(host_.Text(effGetParamLabel, i), "") << i;
    EXPECT_EQ(host_.Text(effGetParamDisplay, i), "") << i;
    EXPECT_EQ(host_.GetParameter(i), 0.0f) << i;
  }
}

TEST_F(ShellParameters, EveryValueSurvivesTheRoundTripThroughItsNormalisedForm) {
  LoadAndStart();
  for (int i : {0, 8, 11}) {
    const Row& r = kRows[i];
    const int n = r.max - r.min + 1;
    for (int v = r.min; v <= r.max; ++v) {
      const float x = static_cast<float>(v - r.min) / static_cast<float>(n - 1);
      host_.SetParameter(i, x);
      ASSERT_EQ(host_.GetParameter(i), x) << kRows[i].name << " " << v;
      ASSERT_EQ(host_.Text(effGetParamDisplay, i), std::to_string(v)) << kRows[i].name;
    }
  }
}

TEST_F(ShellParameters, OutOfRangeValuesClampToTheRowsEnds) {
  LoadAndStart();
  const struct {
    int index;
    float x;
    const char* shown;
  } cases[] = {
      {0, 0.0f, "0"},      {0, 1.0f, "127"},    {0, -0.5f, "0"},     {0, 7.0f, "127"},   {0, 64.0f / 127, "64"},
      {11, 0.0f, "40"},    {11, 1.0f, "240"},   {11, 2.0f, "240"},   {8, 0.0f, "-64"},   {8, 1.0f, "63"},
      {8, 0.5f, "-1"},     {0, NAN, "0"},       {11, -1e30f, "40"},
  };
  for (const auto& c : cases) {
    host_.SetParameter(c.index, c.x);
    EXPECT_EQ(host_.Text(effGetParamDisplay, c.index), c.shown) << kRows[c.index].name << " " << c.x;
  }
  host_.SetParameter(0, 64.0f / 127);
  EXPECT_EQ(host_.GetParameter(0), 64.0f / 127);
}

TEST_F(ShellParameters, VendorSpecificConvertsBetweenValuesAndTexts) {
  LoadAndStart();
  VstIntPtr answer = 0;
  EXPECT_EQ(ValueText(host_, 11, 0.0f, 23, &answer), "40");
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(ValueText(host_, 11, 1.0f), "240");
  EXPECT_EQ(ValueText(host_, 11, 1.0f, 2), "24") << "at most maxLength characters";
  EXPECT_EQ(ValueText(host_, 11, 1.0f, -1, &answer), "") << "-1 writes none";
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(ValueText(host_, 11, 1.0f, 1000), "240") << "a long maxLength stays inside the record";
  EXPECT_EQ(ValueText(host_, 11, 1.0f, -7), "");

  EXPECT_FLOAT_EQ(TextValue(host_, 11, "240", &answer), 1.0f);
  EXPECT_EQ(answer, 1);
  EXPECT_FLOAT_EQ(TextValue(host_, 11, "140"), 100.0f / 200.0f);
  EXPECT_FLOAT_EQ(TextValue(host_, 8, "-64"), 0.0f);
  EXPECT_FLOAT_EQ(TextValue(host_, 0, "999"), 1.0f) << "a text beyond the range clamps";
  // A text that reads as no value is not taken; the host keeps the value it has.
  for (const char* text : {"abc", "", "  "}) {
    EXPECT_FLOAT_EQ(TextValue(host_, 11, text, &answer), -1.0f) << text;
    EXPECT_EQ(answer, 0) << text;
  }

  // No row, no other kinds, no record.
  for (VstInt32 index : {12, -1}) {
    ValueText(host_, index, 0.5f, 23, &answer);
    EXPECT_EQ(answer, 0) << index;
    TextValue(host_, index, "1", &answer);
    EXPECT_EQ(answer, 0) << index;
  }
  VendorParamText record{};
  EXPECT_EQ(host_.Dispatch(effVendorSpecific, 5, 0, &record), 0);
  EXPECT_EQ(host_.Dispatch(effVendorSpecific, kVendorValueToText, 0, nullptr), 0);
  EXPECT_EQ(host_.Dispatch(effVendorSpecific, kVendorTextToValue, 0, nullptr), 0);

  // A text filling the whole record without a terminator is read within it.
  std::memset(record.text, '1', sizeof record.text);
  EXPECT_EQ(host_.Dispatch(effVendorSpecific, kVendorTextToValue, 0, &record), 1);
}

TEST_F(ShellParameters, TextsAreCutToTheirLimits) {
  LoadAndStart();
  // A buffer exactly as large as the published limits plus the NUL is never overrun.
  const struct {
    VstInt32 opcode;
    size_t limit;
  } cases[] = {{effGetParamName, 8}, {effGetEffectName, 31}, {effGetVendorString, 63}, {effGetProductString, 63}};
  for (const auto& c : cases) {
    std::vector<char> buffer(c.limit + 8, '#');
    host_.Dispatch(c.opcode, 8, 0, buffer.data());
    const size_t length = strnlen(buffer.data(), buffer.size());
    EXPECT_LE(length, c.limit) << c.opcode;
    for (size_t i = c.limit + 1; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], '#') << c.opcode << " byte " << i;
  }
  // A null text is ignored.
  for (VstInt32 opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay, effGetProgramName, effGetEffectName,
                          effGetVendorString, effGetProductString})
    host_.Dispatch(opcode, 0, 0, nullptr);
  EXPECT_EQ(host_.Dispatch(effGetProgramNameIndexed, 0, 0, nullptr), 1);
}

}  // namespace
}  // namespace ShellTest
