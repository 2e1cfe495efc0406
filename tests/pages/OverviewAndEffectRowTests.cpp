// The overview panes' texts and graphs for single, double and drum programs, and the
// effect editor's rows laid out from a parameter list.
#include <gtest/gtest.h>

#include <map>

#include "editor/pages/EffectRowLayout.h"
#include "editor/pages/ProgOverview.h"

namespace PageKit {
namespace {

// A program as the overview reads it: every text "t<id in hex>", values from a map.
struct FakeProgram {
  std::map<int, int> values;
  std::map<int, uint32_t> flags;
  OverviewSource Source() {
    return {[this](int id) { return values.count(id) ? values[id] : 0; },
            [](int id) {
              char buf[16];
              snprintf(buf, sizeof buf, "t%04X", id);
              return std::string(buf);
            },
            [this](int id) { return flags.count(id) ? flags[id] : 0u; }};
  }
};

std::map<int, std::string> Texts(const OverviewFill& fill) {
  std::map<int, std::string> out;
  for (const OverviewText& t : fill.texts) out[t.id] = t.text;
  return out;
}
std::map<int, bool> Enabled(const OverviewFill& fill) {
  std::map<int, bool> out;
  for (const auto& [id, on] : fill.enabled) out[id] = on;
  return out;
}
const OverviewGraph* Graph(const OverviewFill& fill, int id) {
  for (const OverviewGraph& g : fill.graphs)
    if (g.id == id) return &g;
  return nullptr;
}

TEST(Overview, TextsPrefixesAndTheSecondOscillatorFollowTheMode) {
  struct Case {
    int mode;
    const char* hi;
    const char* lo;
    bool second;
  };
  // A drum program's kit shows once, in the high sample's place.
  for (const Case& c : {Case{0, "H:", "L:", false}, Case{1, "H:", "L:", true}, Case{2, "D:", nullptr, false}}) {
    FakeProgram program;
    program.values[0x0001] = c.mode;
    const OverviewFill fill = ComposeOverview(program.Source());
    auto texts = Texts(fill);
    auto enabled = Enabled(fill);
    EXPECT_EQ(texts[40], "OSC MODE : t0001");
    EXPECT_EQ(texts[43], std::string(c.hi) + "t0201");
    EXPECT_EQ(texts[44], c.lo != nullptr ? std::string(c.lo) + "t0206" : "");
    EXPECT_EQ(texts[55], std::string(c.hi) + "t0F01");
    EXPECT_EQ(texts[56], c.lo != nullptr ? std::string(c.lo) + "t0F06" : "");
    EXPECT_EQ(texts[46], "(Freq:t0302)");
    EXPECT_EQ(texts[48 + 12], "(Freq:t1102)");
    EXPECT_EQ(texts[51], "Lvl:t0B00");
    EXPECT_EQ(texts[52 + 12], "Pan:t1B00");
    EXPECT_EQ(texts[67], "t1E00");
    EXPECT_EQ(texts[68], "t2000");
    EXPECT_EQ(texts[69], "t2001");
    for (int id = 55; id <= 66; ++id) {
      if (id == 55 || id == 56 || id == 65 || id == 66 || (id >= 57 && id <= 64)) {
        EXPECT_EQ(enabled.at(id), c.second) << "mode " << c.mode << " id " << id;
      }
    }
    EXPECT_TRUE(enabled.at(43));
    EXPECT_EQ(enabled.at(44), c.lo != nullptr) << "the low sample plays no part in a drum program";
  }
}

TEST(Overview, ReadOnlySampleRowsGreyTheirTexts) {
  FakeProgram program;
  program.values[0x0001] = 1;
  program.flags[0x0206] = 0x02;
  program.flags[0x0F01] = 0x01;
  auto enabled = Enabled(ComposeOverview(program.Source()));
  EXPECT_TRUE(enabled.at(43));
  EXPECT_FALSE(enabled.at(44));
  EXPECT_FALSE(enabled.at(55));
  EXPECT_TRUE(enabled.at(56));
}

TEST(Overview, FilterTypeZeroReadsLpfResAndGraphsFollowTheEnvelopes) {
  FakeProgram program;
  program.values = {{0x0600, 0}, {0x0602, 10}, {0x0700, 30}, {0x1300, 1}, {0x1400, 20}, {0x1500, 50},
                    {0x0100, -10}, {0x0101, 5}, {0x0102, 40}, {0x0103, 7}, {0x0104, 9}, {0x0105, -99},
                    {0x0C00, 1}, {0x0C01, 2}, {0x0C02, 3}, {0x0C03, 4}, {0x0C04, 5}, {0x0C05, 6},
                    {0x0C06, 7}, {0x0C07, 8}};
  const OverviewFill fill = ComposeOverview(program.Source());
  auto texts = Texts(fill);
  EXPECT_EQ(texts[50], "LPF+RES");
  EXPECT_EQ(texts[50 + 12], "t1300");
  EXPECT_EQ(texts[49], "Type :");

  const OverviewGraph* f1 = Graph(fill, 53);
  ASSERT_NE(f1, nullptr);
  ASSERT_EQ(f1->points.size(), 1u);
  EXPECT_EQ(f1->filterType, 0);
  EXPECT_EQ(f1->points[0].level, 109);
  EXPECT_EQ(f1->points[0].time, 60);
  const OverviewGraph* f2 = Graph(fill, 65);
  ASSERT_NE(f2, nullptr);
  ASSERT_EQ(f2->points.size(), 2u);
  EXPECT_EQ(f2->filterType, 1);
  EXPECT_EQ(f2->points[1].time, 100);

  struct P {
    int level, time;
  };
  const OverviewGraph* pitch = Graph(fill, 42);
  ASSERT_NE(pitch, nullptr);
  const P pitchPoints[] = {{89, 0}, {139, 10}, {99, 14}, {99, 198}, {99, 0}, {0, 18}};
  ASSERT_EQ(pitch->points.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(pitch->points[i].index, i);
    EXPECT_EQ(pitch->points[i].level, pitchPoints[i].level) << i;
    EXPECT_EQ(pitch->points[i].time, pitchPoints[i].time) << i;
  }
  const OverviewGraph* amp = Graph(fill, 54);
  ASSERT_NE(amp, nullptr);
  const P ampPoints[] = {{2, 0}, {6, 4}, {10, 8}, {14, 12}, {14, 198}, {0, 16}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(amp->points[i].level, ampPoints[i].level) << i;
    EXPECT_EQ(amp->points[i].time, ampPoints[i].time) << i;
  }
  EXPECT_NE(Graph(fill, 66), nullptr);
}

TEST(EffectRows, EachConverterKindGetsItsLabelAndControlAndALineFeedStartsAColumn) {
  const std::vector<EffectRow> rows = {
      {"Reverb", "", 0, 0x10, 0, 0, 0},
      {"Info", "", 1, 0x11, 0, 0, 0},
      {"Time", "s", 2, 0x12, -10, 10, 0},
      {"Mode", "", 3, 0x13, 0, 3, 1},
      {"Bypass", "", 4, 0x14, 0, 1, 0},
      {"\n", "", 0, 0x15, 0, 0, 0},
      {"Depth", "%", 2, 0x16, 0, 100, 50},
      {"Odd", "", 9, 0x17, 0, 0, 0},
      {"Level", "", 2, 0x18, 0, 127, 127},
  };
  using I = EffectItem;
  const std::vector<EffectItem> expected = {
      {I::kHeader, 8, 8, 155, 16, "Reverb", -1, 0, 0, 0},
      {I::kLabel, 8, 28, 155, 16, "Info", -1, 0, 0, 0},
      {I::kLabel, 8, 48, 68, 16, "Time[s]", -1, 0, 0, 0},
      {I::kValueBar, 78, 50, 96, 13, "", 0x12, -10, 10, 0},
      {I::kLabel, 8, 68, 68, 16, "Mode", -1, 0, 0, 0},
      {I::kDropdown, 78, 70, 96, 13, "", 0x13, 0, 3, 0},
      {I::kCheckBox, 8, 90, 0, 0, "", 0x14, 0, 1, 0},
      {I::kLabel, 26, 88, 100, 16, "Bypass", -1, 0, 0, 0},
      // the line feed: a new column 186 to the right, from the first row
      {I::kLabel, 194, 8, 68, 16, "Depth[%]", -1, 0, 0, 0},
      {I::kValueBar, 264, 10, 96, 13, "", 0x16, 0, 100, 50},
      // an unknown kind takes its row but shows nothing
      {I::kLabel, 194, 48, 68, 16, "Level", -1, 0, 0, 0},
      {I::kValueBar, 264, 50, 96, 13, "", 0x18, 0, 127, 127},
  };
  EXPECT_EQ(LayoutEffectRows(rows), expected);
  EXPECT_TRUE(LayoutEffectRows({}).empty());
}

}  // namespace
}  // namespace PageKit
