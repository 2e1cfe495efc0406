// The module's parts in-process: the MIDI parser, control values and the resource file.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "rtas/ControlValue.h"
#include "rtas/MidiParse.h"
#include "rtas/ModuleResources.h"
#include "rtas/kit/ResourceFile.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Records every message as "<hex bytes>", System Exclusive as its length and whether
// it came whole.
class RecordingParse : public MidiMessageReader {
 public:
  std::vector<std::string> seen;
  bool OnMessage(const uint8_t* m, size_t n) override {
    if (m[0] == 0xF0) {
      seen.push_back("sysex " + std::to_string(n) + (m[n - 1] == 0xF7 ? " whole" : " broken"));
      return true;
    }
    std::string text;
    char hex[4];
    for (size_t i = 0; i < n; ++i) {
      std::snprintf(hex, sizeof hex, "%s%02X", i ? " " : "", m[i]);
      text += hex;
    }
    seen.push_back(text);
    return true;
  }
};

Bytes SysEx(size_t total) {
  Bytes b(total, 0x11);
  b.front() = 0xF0;
  b.back() = 0xF7;
  return b;
}

TEST(RtasMidiParse, DeliversEachMessageByItsKind) {
  const struct {
    const char* what;
    std::vector<Bytes> feeds;  // fed one call after the other
    std::vector<std::string> expected;
  } cases[] = {
      {"note on", {{0x90, 0x3C, 0x64}}, {"90 3C 64"}},
      {"a clock inside a note on comes first", {{0x90, 0x3C, 0xF8, 0x64}}, {"F8", "90 3C 64"}},
      {"running status", {{0x90, 0x3C, 0x64, 0x3E, 0x64}}, {"90 3C 64", "90 3E 64"}},
      {"running status across calls", {{0x90, 0x3C}, {0x64, 0x3E}, {0x64}}, {"90 3C 64", "90 3E 64"}},
      {"two-byte messages", {{0xC5, 0x07, 0xD0, 0x40}}, {"C5 07", "D0 40"}},
      {"pitch bend and control change", {{0xE1, 0x00, 0x40, 0xB2, 0x07, 0x7F}}, {"E1 00 40", "B2 07 7F"}},
      {"system common", {{0xF1, 0x12, 0xF2, 0x01, 0x02, 0xF3, 0x05, 0xF6}}, {"F1 12", "F2 01 02", "F3 05", "F6"}},
      {"system common ends running status", {{0x90, 0x3C, 0x64, 0xF6, 0x3E, 0x64}}, {"90 3C 64", "F6"}},
      {"data without a status", {{0x3C, 0x64}}, {}},
      {"F4 and F5 are dropped", {{0xF4, 0x01, 0xF5, 0x02}}, {}},
      {"a stray end of exclusive starts nothing", {{0xF7, 0x01, 0x02, 0x03}}, {}},
      {"a stray end of exclusive after a note", {{0x90, 0x3C, 0x64, 0xF7, 0x3E, 0x64}}, {"90 3C 64"}},
      {"exclusive of 20 bytes", {SysEx(20)}, {"sysex 20 whole"}},
      {"exclusive in pieces with a clock inside", {{0xF0, 0x01, 0x02}, {0xF8, 0x03, 0xF7}}, {"F8", "sysex 5 whole"}},
      {"exclusive of 600 bytes is dropped", {SysEx(600)}, {}},
      {"exclusive of 512 bytes arrives", {SysEx(512)}, {"sysex 512 whole"}},
      {"a status inside exclusive ends it unsent", {{0xF0, 0x01, 0x90, 0x3C, 0x64}}, {"90 3C 64"}},
  };
  for (const auto& c : cases) {
    RecordingParse parse;
    for (const Bytes& feed : c.feeds) parse.Parse(feed.data(), feed.size());
    EXPECT_EQ(parse.seen, c.expected) << c.what;
  }
}

TEST(RtasMidiParse, AnswersTheLastHandlersResult) {
  MidiParse plain;  // every handler takes nothing
  const Bytes note = {0x90, 0x3C, 0x64};
  EXPECT_FALSE(plain.Parse(note.data(), note.size()));
  RecordingParse recording;
  EXPECT_TRUE(recording.Parse(note.data(), note.size()));
  EXPECT_FALSE(recording.Parse(note.data(), 2)) << "no handler was called";
  EXPECT_FALSE(recording.Parse(nullptr, 5));
}

TEST(RtasControlValue, MapsTheUnitRangeOntoTheWholeIntegerRange) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  const struct {
    double x;
    int32_t value;
  } cases[] = {{0.0, kMin}, {1.0, kMax}, {0.5, 0}, {-3.0, kMin}, {7.0, kMax}, {0.25, -1073741824}};
  for (const auto& c : cases) EXPECT_EQ(ToControlValue(c.x), c.value) << c.x;
  EXPECT_DOUBLE_EQ(FromControlValue(kMin), 0.0);
  EXPECT_DOUBLE_EQ(FromControlValue(0), 0.5);
  EXPECT_NEAR(FromControlValue(kMax), 1.0, 1e-9);
  for (int step = 0; step <= 128; ++step) {
    const double x = step / 128.0;
    EXPECT_NEAR(FromControlValue(ToControlValue(x)), x, 1e-9) << step;
  }
}

TEST(RtasResourceFile, RoundTripsAndRefusesWhatIsBroken) {
  const std::vector<rtk::Resource> resources = ModuleResources();
  const Bytes file = rtk::WriteResourceFile(resources);
  const auto back = rtk::ReadResourceFile(file);
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->size(), resources.size());
  for (size_t i = 0; i < resources.size(); ++i) {
    EXPECT_EQ((*back)[i].type, resources[i].type);
    EXPECT_EQ((*back)[i].id, resources[i].id);
    EXPECT_EQ((*back)[i].data, resources[i].data);
  }
  for (size_t cut = 0; cut < file.size(); ++cut)
    EXPECT_FALSE(rtk::ReadResourceFile(Bytes(file.begin(), file.begin() + static_cast<long>(cut))).has_value()) << cut;
  Bytes wrongMagic = file;
  wrongMagic[0] = 'X';
  EXPECT_FALSE(rtk::ReadResourceFile(wrongMagic).has_value());
  Bytes hugeCount = file;
  hugeCount[4] = 0x7F;
  EXPECT_FALSE(rtk::ReadResourceFile(hugeCount).has_value());
}

}  // namespace
