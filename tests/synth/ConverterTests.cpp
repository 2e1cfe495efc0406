#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "synth/params/Accessors.h"
#include "synth/params/DisplayFormat.h"
#include "synth/params/NameConverters.h"
#include "synth/params/StringConverters.h"
#include "tests/support/TraceCapture.h"

namespace Q27Q0 {
namespace {

constexpr const char* kPan = "0\tL\n1~99\t%.0f,v\n100\tR";
constexpr const char* kFine = "-250~250\t-2.5~2.5\t%+.2f,v";
constexpr const char* kChannel = "0~15\t1~16\t%.0f,v";
constexpr const char* kOffOrValue = "0\tOff\n%.0f,v";
constexpr const char* kGlobalChannel = "0~15\t1~16\t%.0f,v\n16\tGlobal Channel|G ch";
constexpr const char* kPanPair = "0\tL\n1~99\t%.0f:%.0f,v,100-v\n100\tR";
constexpr const char* kBankModel1 =
    "0~127\t0~127\tA%03.0f,v\n128~255\t0~127\tB%03.0f,v\n256~383\t0~127\tC%03.0f,v\n384~511\t0~127\tD%03.0f,v\n"
    "512~639\t1~128\tG%03.0f,v\n640~767\t1~128\tg%03.0f,v";
constexpr const char* kBankModel9 =
    "0~127\t0~127\tA%03.0f,v\n128~255\t0~127\tB%03.0f,v\n256~383\t0~127\tC%03.0f,v\n384~511\t0~127\tD%03.0f,v\n"
    "512~639\t0~127\tE%03.0f,v\n640~767\t1~128\tG%03.0f,v\n768~895\t1~128\tg%03.0f,v";

TEST(ContinuousConverter, ShowsValuesThroughTheirSegment) {
  struct Case {
    const char* format;
    int32_t min, max, value;
    const char* full;
    const char* shortText;  // null: same as full
  } cases[] = {
      {kPan, 0, 100, 0, "L", nullptr},
      {kPan, 0, 100, 50, "50", nullptr},
      {kPan, 0, 100, 100, "R", nullptr},
      {kPan, 0, 100, 101, "101", nullptr},  // outside every segment: a plain integer
      {kPan, 0, 100, -7, "-7", nullptr},
      {kFine, -250, 250, -250, "-2.50", nullptr},
      {kFine, -250, 250, 125, "+1.25", nullptr},
      {kFine, -250, 250, 0, "+0.00", nullptr},
      {kChannel, 0, 15, 0, "1", nullptr},
      {kChannel, 0, 15, 15, "16", nullptr},
      {kOffOrValue, 0, 127, 0, "Off", nullptr},
      {kOffOrValue, 0, 127, 5, "5", nullptr},
      {kGlobalChannel, 0, 16, 16, "Global Channel", "G ch"},
      {kPanPair, 0, 100, 30, "30:70", nullptr},
      {"0~127\t%.0f,v*2", 0, 127, 40, "80", nullptr},
      {"0~127\t%.0f,-1*v", 0, 127, 40, "-40", nullptr},
      {kBankModel1, 0, 0, 0, "A000", nullptr},
      {kBankModel1, 0, 0, 130, "B002", nullptr},
      {kBankModel1, 0, 0, 512, "G001", nullptr},
      {kBankModel1, 0, 0, 767, "g128", nullptr},
      {kBankModel9, 0, 0, 512, "E000", nullptr},
      {kBankModel9, 0, 0, 895, "g128", nullptr},
      {"-1\tAll\n0~127\t%.0f,v", -1, 127, -1, "All", nullptr},
      {"%.0f%%,v", 0, 100, 50, "50%", nullptr},
      {"", 0, 10, 5, "5", nullptr},                        // no segments: "%d"
      {"0~10\t5\t%.0f,v", 0, 10, 3, "", nullptr},          // a display range of one value
      {"0~10\tabc", 0, 10, 3, "", nullptr},                // no expression
      {"43\tMIDI\n44~240\t%.0f,v", 40, 240, 43, "MIDI", nullptr},
      {"0\tRND\n1~63\tL%03.0f,v\n64\tC064\n65~127\tR%03.0f,v", 0, 127, 1, "L001", nullptr},
      {"0\tRND\n1~63\tL%03.0f,v\n64\tC064\n65~127\tR%03.0f,v", 0, 127, 127, "R127", nullptr},
  };
  for (const auto& c : cases) {
    const CStringConverterCont conv(c.min, c.max, c.format);
    const DisplayText t = conv.ToText(c.value);
    EXPECT_EQ(t.Full(), c.full) << c.format << " @ " << c.value;
    EXPECT_EQ(t.Short(), c.shortText ? c.shortText : c.full) << c.format << " @ " << c.value;
  }
}

TEST(ContinuousConverter, ReadsTypedTextLinearlyOrByLabel) {
  struct Case {
    const char* format;
    int32_t min, max;
    const char* typed;
    int32_t value;
  } cases[] = {
      {kPan, 0, 100, "r", 100},
      {kPan, 0, 100, "5", 5},
      {kPan, 0, 100, "L", 0},
      {kPan, 0, 100, "", 0},     // an empty text matches the first label
      {kPan, 0, 100, nullptr, 0},
      {kPan, 0, 100, "abc", 0},  // nothing reads: 0
      {kPan, 0, 100, "0x7F", 127},  // no segment: the integer, not range-checked
      {kFine, -250, 250, "1.25", 125},
      {kFine, -250, 250, " -2.5", -250},
      {kFine, -250, 250, "1.251dB", 125},
      {kFine, -250, 250, "3", 3},  // beyond the segment: read as an integer
      {kChannel, 0, 15, "16", 15},
      {kChannel, 0, 15, "1", 0},
      {kGlobalChannel, 0, 16, "global", 16},
      {kGlobalChannel, 0, 16, "G ch", 0},  // only the full label is matched
      {"0~127\t%.0f,v*2", 0, 127, "40", 40},  // the inverse is linear whatever the expression
      {"0~100\t0~1\t%.2f,v", 0, 100, "0.125", 13},   // rounded half away from zero
      {"-100~0\t-1~0\t%.2f,v", -100, 0, "-0.125", -13},
      {"0~10\tabc", 0, 10, "7", 7},  // a segment without expressions never matches
  };
  for (const auto& c : cases) {
    const CStringConverterCont conv(c.min, c.max, c.format);
    EXPECT_EQ(conv.FromText(c.typed), c.value) << c.format << " <- " << (c.typed ? c.typed : "(null)");
  }
}

TEST(ContinuousConverter, RangeIsWidenedToEverySegment) {
  struct Case {
    const char* format;
    int32_t min, max;
    ValueRange range;
  } cases[] = {
      {"0~100\t%.0f,v", 1, 99, {0, 100}},
      {"0~100\t%.0f,v", -5, 10, {-5, 100}},
      {kBankModel1, 0, 0, {0, 767}},
      {kBankModel9, 0, 0, {0, 895}},
      {"", 3, 9, {3, 9}},
      {"-1\tAll\n0~39\t%.0f,v", -1, 39, {-1, 39}},
  };
  for (const auto& c : cases) EXPECT_EQ(CStringConverterCont(c.min, c.max, c.format).GetRange(), c.range) << c.format;
}

TEST(ContinuousConverter, TableFormatsAreCheckedAgainstTheirArguments) {
  struct Case {
    const char* format;
    const char* full;
  } cases[] = {
      {"%.0f:%.0f,v", "30:0"},  // a conversion without an expression gets 0
      {"%.0f,v,v", "30"},        // an expression without a conversion is left out
      {"%s,v", ""},              // only floating-point conversions are taken
      {"%d,v", ""},
      {"%n,v", ""},
      {"%*f,v", ""},
      {"%.0f%,v", ""},
      {"%Lf,v", ""},
      {"%lf,v", "30.000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(CStringConverterCont(0, 100, c.format).ToText(30).Full(), c.full) << c.format;

  EXPECT_EQ(CStringConverterCont(0, 100, "%0300.1f,v").ToText(30).Full().size(), 127u) << "cut to 127 characters";

  std::string trace;
  trace = TestSupport::CaptureTrace([&] { EXPECT_EQ(CStringConverterCont(0, 100, "%.0f,v v").ToText(30).Full(), "0"); });
  EXPECT_EQ(trace, "mathexp: invalid token sequence\n") << "a failed expression shows 0";
}

TEST(ListConverter, EntriesWithValuesAndShortLabels) {
  const char* kRouting = "0\tDrumkit IFX|DKit\n1\tL/R\n2\tIFX\n7\t1\n8\t2\n11\t1/2\n13\tOff";
  EXPECT_EQ(EnumValues(kRouting), (std::vector<int32_t>{0, 1, 2, 7, 8, 11, 13}));
  EXPECT_EQ(EnumValues("0\n1(Semi tone)|1\n2\n3"), (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(EnumValues("5\tA\nB\n10\tC\nD"), (std::vector<int32_t>{5, 6, 10, 11}));
  EXPECT_EQ(EnumValues("-1\tAll Banks\n0\tBank A\n0x10\tHex\n010\tOctal"), (std::vector<int32_t>{-1, 0, 16, 8}));
  EXPECT_EQ(EnumValues("3\tA\nx\tB"), (std::vector<int32_t>{3, 4})) << "a value that does not read counts on";
  EXPECT_EQ(EnumValues(""), std::vector<int32_t>{});
  EXPECT_EQ(EnumValues("A\nB\n"), (std::vector<int32_t>{0, 1})) << "nothing after a final line feed";

  const CStringConverterEnum routing(kRouting);
  EXPECT_EQ(routing.GetRange(), (ValueRange{0, 6}));
  EXPECT_EQ(routing.ToText(0).Full(), "Drumkit IFX");
  EXPECT_EQ(routing.ToText(0).Short(), "DKit");
  EXPECT_EQ(routing.ToText(5).Full(), "1/2");
  EXPECT_EQ(routing.ToText(5).Short(), "1/2");
  EXPECT_TRUE(routing.ToText(7).IsEmpty());
  EXPECT_TRUE(routing.ToText(-1).IsEmpty());

  const CStringConverterEnum semi("0\n1(Semi tone)|1\n2");
  EXPECT_EQ(semi.ToText(1).Full(), "1(Semi tone)");
  EXPECT_EQ(semi.ToText(1).Short(), "1");

  EXPECT_EQ(CStringConverterEnum("").GetRange(), (ValueRange{0, -1}));
}

TEST(ListConverter, TypedTextTakesTheBestMatch) {
  struct Case {
    const char* format;
    const char* typed;
    int32_t value;
  } cases[] = {
      {"0\tOFF\n1\tON", "on", 1},   // equal ignoring case
      {"0\tOFF\n1\tON", "o", 0},    // both match the first letter ignoring case: the first wins
      {"0\tOFF\n1\tON", "ON", 1},
      {"0\tOFF\n1\tON", "x", 0},    // nothing matches
      {"0\tOFF\n1\tON", "", 0},
      {"0\tOFF\n1\tON", nullptr, 0},
      {"Kb1#17\nKb1[+]", "Kb1[+]", 1},  // equal beats a common start
      {"Kb1#17\nKb1[+]", "kb1", 0},
      {"Gate1\nG1+Dmp\nGate2", "Gate2 long", 2},  // a common start, exact case
      {"abx\nABD", "AB", 1},                       // exact-case start (3) beats ignoring case (2)
  };
  for (const auto& c : cases)
    EXPECT_EQ(CStringConverterEnum(c.format).FromText(c.typed), c.value) << c.format << " <- " << (c.typed ? c.typed : "(null)");
}

// What the user types: a text that reads as no value is refused, where FromText, for the
// data of the instrument and of files, gives 0 or the first entry. A list of the note
// names takes MIDI note numbers as well.
TEST(TypedText, ReadsAsAValueOrIsRefused) {
  static constexpr const char* kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  std::string notes;
  for (int note = 0; note < 128; ++note)
    notes += std::string(note > 0 ? "\n" : "") + kNames[note % 12] + std::to_string(note / 12 - 1);
  const CStringConverterEnum noteList(notes);
  ASSERT_EQ(noteList.GetRange(), (ValueRange{0, 127}));
  ASSERT_EQ(noteList.ToText(127).Full(), "G9");
  const CStringConverterCont tempo(40, 240, "40~240\t%.0f,v");
  const CStringConverterCont offOrValue(0, 127, kOffOrValue);
  const CStringConverterEnum onOff("0\tOFF\n1\tON");
  const CStringConverterStr plain;
  struct Case {
    const IStringConverter* converter;
    const char* typed;
    bool reads;
    int32_t value;
  } cases[] = {
      {&tempo, "120", true, 120},     {&tempo, " 96 ", true, 96},  {&tempo, "abc", false, 0},
      {&tempo, "", false, 0},         {&tempo, nullptr, false, 0}, {&offOrValue, "off", true, 0},
      {&offOrValue, "12", true, 12},  {&offOrValue, "x", false, 0},
      {&onOff, "on", true, 1},        {&onOff, "o", true, 0},      {&onOff, "x", false, 0},
      {&onOff, "", false, 0},         {&plain, "017", true, 15},   {&plain, "abc", false, 0},
      {&noteList, "60", true, 60},    {&noteList, "C4", true, 60}, {&noteList, "c#4", true, 61},
      {&noteList, "C-1", true, 0},    {&noteList, "0", true, 0},   {&noteList, "G9", true, 127},
      {&noteList, "127", true, 127},  {&noteList, "200", true, 127}, {&noteList, "G#9", false, 0},
      {&noteList, "-5", true, 0}, {&noteList, "H4", false, 0},    {&noteList, "C", false, 0},  {&noteList, "60x", false, 0},
      {&noteList, "abc", false, 0},   {&noteList, "", false, 0},
  };
  for (const Case& c : cases) {
    const std::string typed = c.typed != nullptr ? c.typed : "(null)";
    int32_t value = -99;
    EXPECT_EQ(c.converter->ReadTyped(c.typed, &value), c.reads) << typed;
    EXPECT_EQ(value, c.reads ? c.value : -99) << typed;
  }
  // The data of the instrument and of files still reads as before.
  EXPECT_EQ(noteList.FromText("60"), 0);
  EXPECT_EQ(tempo.FromText("abc"), 0);
}

TEST(ListConverter, MatchScores) {
  struct Case {
    const char* candidate;
    const char* typed;
    int score;
  } cases[] = {
      {"ON", "ON", 5}, {"ON", "on", 4}, {"OFF", "OF", 3}, {"OF", "OFF", 3}, {"OFF", "of", 2},
      {"OFF", "ON", 0}, {"OFF", "", 3}, {"", "", 5},      {"", "x", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchEnumText(c.candidate, c.typed), c.score) << c.candidate << "/" << c.typed;
}

TEST(TextConverter, DecimalNumbers) {
  const CStringConverterStr c;
  EXPECT_EQ(c.ToText(-5).Full(), "-5");
  EXPECT_EQ(c.ToText(-5).Short(), "-5");
  EXPECT_EQ(c.FromText("0x10"), 16);
  EXPECT_EQ(c.FromText("017"), 15);
  EXPECT_EQ(c.FromText("abc"), 0);
  EXPECT_EQ(c.FromText(nullptr), 0);
  EXPECT_EQ(c.GetRange(), (ValueRange{0, 0}));
}

TEST(SparseWrapConverter, ShowsOnlyAllowedEntries) {
  const CStringConverterEnum inner("A\nB\nC\nD");
  CSparseBitSet bits(4);
  bits.Set(1, true);
  bits.Set(3, true);
  const CStringConverterSparseWrap c(&inner, &bits);
  EXPECT_EQ(c.GetRange(), (ValueRange{0, 1}));
  EXPECT_EQ(c.ToText(0).Full(), "B");
  EXPECT_EQ(c.ToText(1).Full(), "D");
  EXPECT_EQ(c.ToText(2).Full(), "A") << "beyond the allowed entries: inner value 0";
  EXPECT_EQ(c.ToText(-1).Full(), "A");
  EXPECT_EQ(c.FromText("d"), 1);
  EXPECT_EQ(c.FromText("A"), 0) << "not allowed";
  bits.Set(0, true);  // the caller's set changes: the wrapper follows
  EXPECT_EQ(c.GetRange(), (ValueRange{0, 2}));
  EXPECT_EQ(c.FromText("B"), 1);
}

TEST(FormatAlternatives, OnePieceOrTheModelsPiece) {
  struct Case {
    const char* text;
    int model;
    bool found;
    const char* format;
  } cases[] = {
      {"1\fA\f9\fB", 1, true, "A"},
      {"1\fA\f9\fB", 9, true, "B"},
      {"1\fA\f9\fB", 2, false, ""},
      {"no alternatives", 5, true, "no alternatives"},
      {"", 1, true, ""},
      {"1\f\f9\fB", 1, true, ""},       // an empty piece between two form feeds counts
      {"1\fA\f", 1, true, "A"},         // nothing after a final form feed
      {"1\fA\f9", 9, false, ""},        // a number without a format
      {"0x9\fH\f1\fA", 9, true, "H"},   // numbers with base prefix
      {"011\fO", 9, true, "O"},
      {"9\fFirst\f9\fSecond", 9, true, "First"},
  };
  for (const auto& c : cases) {
    const auto chosen = SelectModelFormat(c.text, c.model);
    EXPECT_EQ(chosen.has_value(), c.found) << c.text << " / " << c.model;
    if (chosen) {
      EXPECT_EQ(*chosen, c.format) << c.text << " / " << c.model;
    }
  }
}

TEST(NameConverters, RiffAndSampleNamesWithNumberPrefix) {
  const char* riffs[] = {"Riff A", "Riff B"};
  const CStringConverterEnumRiffNames r(riffs, 2);
  EXPECT_EQ(r.ToText(0).Full(), "000:Riff A");
  EXPECT_EQ(r.ToText(1).Short(), "001:Riff B");
  EXPECT_TRUE(r.ToText(2).IsEmpty());
  EXPECT_TRUE(r.ToText(-1).IsEmpty());
  EXPECT_EQ(r.FromText("001"), 1);
  EXPECT_EQ(r.FromText("Riff B"), 0) << "typed text is matched with its prefix";
  EXPECT_EQ(r.GetRange(), (ValueRange{0, 1}));

  const SampleName samples[] = {{"Pulse-02%", 1}, {"%s%n %d", 0}, {"St.Piano  f -L", 1}};
  const CStringConverterEnumMSDS m(samples, 3);
  EXPECT_EQ(m.ToText(0).Full(), "000:Pulse-02%") << "a name is never a format";
  EXPECT_EQ(m.ToText(1).Full(), "001:%s%n %d");
  EXPECT_EQ(m.ToText(2).Full(), "002:St.Piano  f -L");
  EXPECT_EQ(m.FromText("002:st.piano  f -l"), 2);
  EXPECT_EQ(m.Flag(1), 0u);
  EXPECT_EQ(m.Flag(2), 1u);
  EXPECT_EQ(m.Flag(3), 0u);
  EXPECT_EQ(m.Flag(-1), 0u);

  const CStringConverterEnumMSDS none(nullptr, 5);
  EXPECT_EQ(none.GetRange(), (ValueRange{0, -1}));
  EXPECT_TRUE(none.ToText(0).IsEmpty());
}

// Items named at their first bytes, as the data image holds them.
template <size_t Size>
std::vector<uint8_t> Items(std::initializer_list<const char*> names, size_t count) {
  std::vector<uint8_t> data(Size * count, 0);
  size_t i = 0;
  for (const char* n : names) std::memcpy(data.data() + Size * i++, n, std::strlen(n));
  return data;
}

TEST(NameConverters, ArpeggioPatternsPresetsFirst) {
  const auto presets = Items<kArpPatternSize>({"UP              ", "DOWN            ", "ALT1", "ALT2", "RANDOM"}, 5);
  auto users = Items<kArpPatternSize>({"ArpeggioPat000  ", "My Pattern\x01xx"}, 251);
  const CStringConverterEnumArppat c(presets.data(), 5, users.data(), 251);
  EXPECT_EQ(c.GetRange(), (ValueRange{0, 255}));
  EXPECT_EQ(c.ToText(0).Full(), "P000:UP              ") << "trailing blanks kept";
  EXPECT_EQ(c.ToText(4).Full(), "P004:RANDOM");
  EXPECT_EQ(c.ToText(5).Full(), "U000:ArpeggioPat000  ");
  EXPECT_EQ(c.ToText(6).Full(), "U001:My Pattern") << "the name ends at a byte outside 32..127";
  EXPECT_EQ(c.ToText(255).Full(), "U250:");
  EXPECT_TRUE(c.ToText(256).IsEmpty());
  EXPECT_EQ(c.FromText("U001"), 6);
  std::memcpy(users.data() + kArpPatternSize, "Renamed", 7);  // the data image changes: so does the text
  EXPECT_EQ(c.ToText(6).Full(), "U001:Renamedern");
}

TEST(NameConverters, DrumKitsImageFirstThenPresets) {
  auto kits = Items<kDrumKitSize>({}, 40);
  std::memcpy(kits.data() + 15 * kDrumKitSize, "Kit Fifteen", 11);
  std::memcpy(kits.data() + 16 * kDrumKitSize, "Kit Sixteen", 11);
  const auto presets = Items<kDrumKitSize>({"STANDARD Kit    ", "ROOM Kit        "}, 9);
  const CStringConverterEnumDKit c(kits.data(), 40, presets.data(), 9);
  EXPECT_EQ(c.GetRange(), (ValueRange{0, 48}));
  EXPECT_EQ(c.ToText(15).Full(), "15(INT):Kit Fifteen");
  EXPECT_EQ(c.ToText(16).Full(), "16(User):Kit Sixteen");
  EXPECT_EQ(c.ToText(40).Full(), "40(GM):STANDARD Kit    ");
  EXPECT_EQ(c.ToText(41).Full(), "41(GM):ROOM Kit        ");
  EXPECT_TRUE(c.ToText(49).IsEmpty());
  EXPECT_EQ(c.FromText("41(gm)"), 41);
}

}  // namespace
}  // namespace Q27Q0
