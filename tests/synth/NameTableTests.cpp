// The multisample, drum-sample, riff and preset name tables: complete per model, names kept
// byte for byte, and lookups that refuse what lies outside a table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "synth/params/NameConverters.h"
#include "synth/params/ParamTable.h"
#include "synth/tables/NameTables.h"
#include "synth/tables/ParamRows.h"

namespace Q27Q0 {
namespace {

int FlaggedEntries(SampleNameTable t) {
  int n = 0;
  for (int i = 0; i < t.count; ++i) n += t.entries[i].flag == 1;
  return n;
}

TEST(NameTables, SampleTablesHoldEveryEntryOfTheirModel) {
  struct Case {
    const char* what;
    SampleNameTable table;
    int count, flagged;
  };
  const Case kCases[] = {
      {"multisamples 1", GetMultisampleNames(1), 470, 290},
      {"multisamples 9", GetMultisampleNames(9), 642, 454},
      {"drum samples 1", GetDrumSampleNames(1), 518, 435},
      {"drum samples 9", GetDrumSampleNames(9), 929, 918},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.table.count, c.count) << c.what;
    EXPECT_EQ(FlaggedEntries(c.table), c.flagged) << c.what;
    for (int i = 0; i < c.table.count; ++i) {
      const char* name = c.table.entries[i].name;
      EXPECT_TRUE(std::strlen(name) > 0 && std::strlen(name) <= 16) << c.what << " " << i;
      EXPECT_LE(c.table.entries[i].flag, 1u) << c.what << " " << i;
    }
    // Every table ends with the same click.
    EXPECT_STREQ(c.table.entries[c.table.count - 1].name, "Click") << c.what;
  }
  EXPECT_EQ(GetRiffNames().count, 384);
}

TEST(NameTables, NamesKeepQuotesBlanksAndPercentSigns) {
  struct Case {
    SampleNameTable table;
    int index;
    const char* name;
    uint32_t flag;
  };
  const Case kCases[] = {
      {GetMultisampleNames(1), 0, "St.Piano mf -L", 0},
      {GetMultisampleNames(1), 2, "St.Piano  f -L", 0},
      {GetMultisampleNames(1), 4, "A.Piano", 1},
      {GetMultisampleNames(1), 289, "Pulse-02%", 0},
      {GetMultisampleNames(9), 0, "A.Piano", 1},
      {GetMultisampleNames(9), 464, "\"Yeah\"", 1},
      {GetMultisampleNames(9), 561, "BD-Mass Rvb+Cym", 1},
      {GetDrumSampleNames(1), 20, "BD-Dance  1", 1},
      {GetDrumSampleNames(1), 24, "BD-Dance  5", 0},
      {GetDrumSampleNames(1), 421, "\"Yea\"", 1},
      {GetDrumSampleNames(9), 789, "\"Com'On\"", 1},
      {GetDrumSampleNames(9), 805, "\"Hey\" 1", 1},
  };
  for (const Case& c : kCases) {
    const SampleName* e = FindSampleName(c.table, c.index);
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_STREQ(e->name, c.name);
    EXPECT_EQ(e->flag, c.flag) << c.name;
  }
  NameList riffs = GetRiffNames();
  EXPECT_STREQ(FindName(riffs, 0), "Off");
  EXPECT_STREQ(FindName(riffs, 375), "Kit-KING<>KONG");
  EXPECT_STREQ(FindName(riffs, 383), "Kit-Trance/Garag");
}

TEST(NameTables, PresetNamesArePaddedAsStored) {
  NameList patterns = GetPresetPatternNames();
  ASSERT_EQ(patterns.count, 5);
  EXPECT_STREQ(FindName(patterns, 0), "UP              ");
  EXPECT_STREQ(FindName(patterns, 4), "RANDOM          ");
  NameList kits = GetPresetKitNames();
  ASSERT_EQ(kits.count, 9);
  EXPECT_STREQ(FindName(kits, 0), "STANDARD        ");
  EXPECT_STREQ(FindName(kits, 8), "SFX             ");
  for (NameList list : {patterns, kits})
    for (int i = 0; i < list.count; ++i) EXPECT_EQ(std::strlen(list.names[i]), 16u);
}

TEST(NameTables, LookupsOutsideATableFindNothing) {
  for (int model : {0, 2, 8, 10, -1}) {
    EXPECT_EQ(GetMultisampleNames(model).count, 0) << model;
    EXPECT_EQ(GetDrumSampleNames(model).count, 0) << model;
    EXPECT_EQ(FindSampleName(GetMultisampleNames(model), 0), nullptr) << model;
  }
  SampleNameTable q70 = GetMultisampleNames(1);
  EXPECT_EQ(FindSampleName(q70, -1), nullptr);
  EXPECT_EQ(FindSampleName(q70, 470), nullptr);
  EXPECT_NE(FindSampleName(q70, 469), nullptr);
  EXPECT_EQ(FindName(GetRiffNames(), 384), nullptr);
  EXPECT_EQ(FindName(GetRiffNames(), -1), nullptr);
}

TEST(NameTables, ConvertersShowTheTablesOfEachModel) {
  for (int model : {1, 9}) {
    const SampleNameTable ms = GetMultisampleNames(model);
    const CStringConverterEnumMSDS multisamples(ms.entries, ms.count);
    EXPECT_EQ(multisamples.GetRange().max, ms.count - 1) << model;
    EXPECT_EQ(multisamples.ToText(ms.count - 1).Full(), std::to_string(ms.count - 1) + ":Click");
    const SampleNameTable ds = GetDrumSampleNames(model);
    const CStringConverterEnumMSDS drums(ds.entries, ds.count);
    EXPECT_EQ(drums.GetRange().max, ds.count - 1) << model;
    EXPECT_EQ(drums.ToText(0).Full(), "000:BD-Dry 1") << model;
  }
  const SampleNameTable q70 = GetMultisampleNames(1);
  const CStringConverterEnumMSDS multisamples(q70.entries, q70.count);
  EXPECT_EQ(multisamples.ToText(289).Full(), "289:Pulse-02%");
  EXPECT_EQ(multisamples.FromText("289:Pulse-02%"), 289);
  EXPECT_EQ(multisamples.Flag(4), 1u);
  EXPECT_EQ(multisamples.Flag(12), 0u);

  const NameList riffs = GetRiffNames();
  const CStringConverterEnumRiffNames riffConverter(riffs.names, riffs.count);
  EXPECT_EQ(riffConverter.ToText(383).Full(), "383:Kit-Trance/Garag");
  EXPECT_EQ(riffConverter.GetRange().max, 383);

  // Tone-adjust destinations read the full and short names of the resolved rows.
  const CParamTable destinations({kToneAdjustDestinationRows, 25}, 1);
  const CStringConverterEnumToneAdjDest dest(&destinations);
  EXPECT_EQ(dest.GetRange().max, 24);
  EXPECT_EQ(dest.ToText(1).Full(), "Resonance/HPF Cutoff");
  EXPECT_EQ(dest.ToText(1).Short(), "Resonance/HPF Cutoff");
  EXPECT_EQ(dest.FromText("lfo1 fade"), 18);
}

}  // namespace
}  // namespace Q27Q0
