// The global section's aliases, the three arrays with their own messages, the setup in
// the preferences and the real-time-control page.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "synth/image/Banks.h"
#include "base/Preferences.h"
#include "tests/sections/SectionTestHost.h"

using namespace SectionTest;

namespace {

using Sent = CRecordingLink::Sent;

class GlobalSections : public ::testing::Test {
 protected:
  CSynthSections& S() { return host.Sections(); }

  CRecordingLink link;
  CTestHost host{kModelQ70, &link};
};

// ---- aliases

TEST_F(GlobalSections, AliasesFollowTheInstrumentsModeAndArpeggiator) {
  CGlobalSectionImpl& global = S().Global();
  S().ProgPlay().SetValueEx(0x0100, 133, 0);
  S().ProgEdit().SetValueEx(0x1D06, 1, 0);
  S().CombiEdit().SetValueEx(0x0B02, 2, 0);
  S().Multi().SetValueEx(0x2300, 17, 0);
  struct Case {
    uint8_t hardwareMode;
    int32_t arpSelect;
    ParamId alias;
    int32_t value;
  } cases[] = {
      {2, 0, 0x7C13, 133},  // program play: the program's tempo
      {3, 0, 0x7C06, 1},    // program edit: arpeggiator sort
      {1, 1, 0x7C02, 2},    // combination edit, arpeggiator B: octave
      {4, 0, 0x7C00, 17},   // multi, arpeggiator A: pattern
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alias);
    host.SetModes(kModeGlobal, c.hardwareMode);  // the global pages show the sound's arpeggiator
    S().ArpPatterns().SetValueEx(0x16, c.arpSelect, 0);
    EXPECT_EQ(global.GetValue(c.alias), c.value);
  }
  host.SetModes(kModeGlobal, 5);  // no sound: the aliases are absent
  ParamDef row;
  EXPECT_FALSE(global.GetParamInfoById(0x7C13, &row));
  EXPECT_EQ(global.GetValue(0x7C13), 0);
}

TEST_F(GlobalSections, AnAliasWritesTheSoundAndTravelsAsAChangeOfTheSound) {
  host.SetModes(kModeGlobal, kModeProgramEdit);
  CGlobalSectionImpl& global = S().Global();
  CRecordingSink sink;
  global.AddSink(&sink);
  EXPECT_EQ(global.SetValue(0x7C13, 300), 240);
  EXPECT_EQ(S().ProgEdit().GetValue(0x1C00), 240);
  // The instrument in global mode takes it for its program only as the program's own.
  EXPECT_EQ(link.Take(), (std::vector<Sent>{{Sent::Param, {kCodeProgEdit, 0x1C00, 240}}}));
  EXPECT_EQ(sink.Take(), (std::vector<Notice>{{&global, kEventParamChanged, 0x7C13}}));
  ParamDef pattern;
  ASSERT_TRUE(global.GetParamInfoById(0x7C00, &pattern));
  EXPECT_EQ(pattern.converterKind, kConvList);
  EXPECT_EQ(global.GetValueText(0x7C00).Full().substr(0, 5), "P000:");
  // A pattern by its name.
  S().ProgEdit().SetValueEx(0x1D00, 7, 0);
  const std::string seventh(global.GetValueText(0x7C00).Full());
  S().ProgEdit().SetValueEx(0x1D00, 0, 0);
  EXPECT_EQ(std::string(global.SetValueText(0x7C00, seventh.c_str()).Full()), seventh);
  EXPECT_EQ(S().ProgEdit().GetValue(0x1D00), 7);
  EXPECT_EQ(link.Take(), (std::vector<Sent>{{Sent::Param, {kCodeProgEdit, 0x1D00, 7}}}));
}

// ---- arrays

TEST_F(GlobalSections, KitSelectionClampsAndSelectsOnTheInstrument) {
  CGArraySectionImpl& kits = S().DrumKits();
  struct Case {
    int32_t item, key, selItem, selKey;
  } cases[] = {{45, 200, 39, 127}, {-1, 0, 39, 0}, {3, 60, 3, 60}};
  for (const Case& c : cases) {
    EXPECT_EQ(kits.Select(c.item, c.key), (ArraySelection{c.selItem, c.selKey}));
    EXPECT_EQ(link.Take(), (std::vector<Sent>{{Sent::Drumkit, {c.selItem, c.selKey, 32, 0}}}));
  }
}

TEST_F(GlobalSections, KitEditsAddressTheSelectedKitAndRefreshTheirOwnKey) {
  CGArraySectionImpl& kits = S().DrumKits();
  CRecordingSink sink;
  kits.AddSink(&sink);
  kits.Select(2, 5);
  link.Clear();
  sink.Take();
  EXPECT_EQ(kits.SetValue(0x0516, 100), 100);  // PAN of key 5
  EXPECT_EQ(host.Image()[kDrumKitOffset + 2 * kDrumKitSize + 40 + 5 * 32], 100);
  EXPECT_EQ(link.Take(), (std::vector<Sent>{{Sent::Drumkit, {2, 5, 0x16, 100}}}));
  sink.Take();
  kits.SetValue(0x0501, 1);  // a sample of key 5: its start-offset switch follows
  EXPECT_EQ(sink.Take(), (std::vector<Notice>{{&kits, kEventParamChanged, 0x0501}, {&kits, kEventParamRefresh, 0x0502}}));
}

TEST_F(GlobalSections, PresetPatternsAreShownButNeverWritten) {
  CGArraySectionImpl& patterns = S().ArpPatterns();
  host.SetModes(kModeGlobal, kModeProgramPlay);
  EXPECT_EQ(patterns.SelectIndex(3), 3);
  EXPECT_EQ(link.Take(), (std::vector<Sent>{{Sent::Param, {kCodeProgPlay, 0x0200, 3}}}));
  EXPECT_EQ(patterns.GetValueText(0xFF00).Full(), "ALT2            ");
  ParamDef row;
  ASSERT_TRUE(patterns.GetParamInfoById(0x0002, &row));
  EXPECT_NE(row.flags & 3, 0u);
  const uint8_t* presets = &Factory().presetArpPatterns[0][0];
  const std::vector<uint8_t> before(presets, presets + sizeof Factory().presetArpPatterns);
  EXPECT_EQ(patterns.SetValueEx(0x0002, 9, kSetOverride | kSetNotify), 0);
  EXPECT_EQ(std::vector<uint8_t>(presets, presets + before.size()), before);

  patterns.SelectIndex(5);  // user pattern 0
  link.Clear();
  EXPECT_EQ(patterns.SetValue(0x0002, 9), 9);
  EXPECT_EQ(host.Image()[kArpPatternOffset + 17], 9);
  EXPECT_EQ(link.Take(), (std::vector<Sent>{{Sent::Arppat, {0, 2, 0, 9}}}));
  patterns.SelectIndex(7);
  link.Clear();
  patterns.SetValue(0x0306, 12);  // pitch offset of step 3
  EXPECT_EQ(link.Take(), (std::vector<Sent>{{Sent::Arppat, {2, 6, 3, 12}}}));
}

TEST_F(GlobalSections, ArpeggiatorSelectFollowsTheSoundsPattern) {
  host.SetModes(kModeGlobal, kModeCombiEdit);
  CGArraySectionImpl& patterns = S().ArpPatterns();
  S().CombiEdit().SetValueEx(0x0A00, 10, 0);
  S().CombiEdit().SetValueEx(0x0B00, 20, 0);
  EXPECT_EQ(patterns.SetValue(0x16, 1), 1);  // B
  EXPECT_EQ(patterns.GetSelectedIndex(), 20);
  EXPECT_EQ(link.Take(), (std::vector<Sent>{{Sent::Arppat, {0, 0x16, 0, 1}}}));
  host.SetModes(kModeGlobal, kModeProgramPlay);  // programs have one arpeggiator
  EXPECT_EQ(patterns.SetValue(0x16, 1), 0);
}

TEST_F(GlobalSections, ExternalSetsSelectAndEditWithTheirOwnMessages) {
  CGArraySectionImpl& sets = S().ExtControlSets();
  EXPECT_EQ(sets.Select(70, 9), (ArraySelection{63, 0}));
  EXPECT_EQ(sets.SelectIndex(4), 4);
  EXPECT_EQ(sets.SetValue(0x000C, 7), 7);  // CC# of knob 1-A
  EXPECT_EQ(host.Image()[kExtControlOffset + 4 * kExtControlSetSize + 17], 7);
  EXPECT_EQ(link.Take(), (std::vector<Sent>{{Sent::ExtControl, {63, 24, 0}},
                                            {Sent::ExtControl, {4, 24, 0}},
                                            {Sent::ExtControl, {4, 0x0C, 7}}}));
}

TEST_F(GlobalSections, ReceivedArrayChangesSelectTheirItemWithoutSending) {
  CRecordingSink sink;
  S().DrumKits().AddSink(&sink);
  EXPECT_EQ(S().ApplyDrumkitParameterChange(7, 5, 0x16, 99), QS_OK);
  EXPECT_EQ(S().DrumKits().GetSelection(), (ArraySelection{7, 0}));
  EXPECT_EQ(host.Image()[kDrumKitOffset + 7 * kDrumKitSize + 40 + 5 * 32], 99);
  EXPECT_EQ(sink.Take(), (std::vector<Notice>{{&S().DrumKits(), kEventSectionChanged, 0}}));
  EXPECT_EQ(S().ApplyDrumkitParameterChange(7, 5, 0x16, 98), QS_OK);
  EXPECT_EQ(sink.Take(), (std::vector<Notice>{{&S().DrumKits(), kEventParamChanged, 0x0516}}));
  EXPECT_EQ(S().ApplyArppatParameterChange(3, 6, 2, -4), QS_OK);
  EXPECT_EQ(S().ArpPatterns().GetSelectedIndex(), 8);
  EXPECT_EQ(S().ArpPatterns().GetValue(0x0206), -4);
  EXPECT_EQ(S().ApplyExtControlParameterChange(9, 0x0C, 5), QS_OK);
  EXPECT_EQ(S().ExtControlSets().GetValue(0x000C), 5);
  EXPECT_TRUE(link.Take().empty());
  // Items the instrument does not have.
  EXPECT_EQ(S().ApplyDrumkitParameterChange(40, 0, 1, 0), QE_FAIL);
  EXPECT_EQ(S().ApplyArppatParameterChange(251, 0, 0, 0), QE_FAIL);
  EXPECT_EQ(S().ApplyExtControlParameterChange(64, 0, 0), QE_FAIL);
}

TEST_F(GlobalSections, EachArrayHandsOutTheBankOfAllItsItems) {
  struct Case {
    CGArraySectionImpl* section;
    int32_t count;
    const char* name;
  } cases[] = {{&S().DrumKits(), 40, "Drumkits"}, {&S().ArpPatterns(), 256, "Arp.Patterns"},
               {&S().ExtControlSets(), 64, "Ext.Controls"}};
  for (const Case& c : cases) {
    IBank* bank = c.section->GetBank();
    ASSERT_NE(bank, nullptr);
    EXPECT_STREQ(bank->GetName(), c.name);
    EXPECT_EQ(bank->GetCount(), c.count);
  }
  // Item 5 of the patterns is the first user pattern, as the section shows it.
  S().ArpPatterns().SelectIndex(5);
  S().ArpPatterns().SetValueText(0xFF00, "Walking Bass");
  EXPECT_EQ(S().ArpPatterns().GetBank()->GetSound(5)->GetName(), "Walking Bass    ");
  EXPECT_EQ(S().ArpPatterns().GetBank()->GetSound(0)->GetName(), "UP              ");
}

// ---- setup

class SetupSection : public GlobalSections {
 protected:
  SetupSection() {
    char pattern[] = "/tmp/q27setupXXXXXX";
    dir = mkdtemp(pattern);
  }
  ~SetupSection() override { std::filesystem::remove_all(dir); }
  std::string dir;
};

TEST_F(SetupSection, FiltersAreReadOnlyWhileAllIsOn) {
  CSetupSectionImpl& setup = S().Setup();
  auto readOnly = [&](ParamId id) {
    ParamDef row;
    EXPECT_TRUE(setup.GetParamInfoById(id, &row));
    return (row.flags & 3) != 0;
  };
  EXPECT_TRUE(readOnly(0x8200));
  EXPECT_TRUE(readOnly(0x8400));
  setup.SetValue(0x8100, 0);
  setup.SetValue(0x8200, 0);
  EXPECT_FALSE(readOnly(0x8200));
  EXPECT_TRUE(readOnly(0x8400));
  setup.SetValue(0x8200, 1);
  EXPECT_FALSE(readOnly(0x8400));
}

TEST_F(SetupSection, PatternFilterCountsToTheLastPattern) {
  CSetupSectionImpl& setup = S().Setup();
  setup.SetValueEx(0x8D00, 200, kSetOverride);
  EXPECT_EQ(setup.GetValue(0x8D00), 200);
  EXPECT_EQ(setup.GetValueText(0x8D00).Full(), "200");
  setup.SetValueEx(0x8D00, -1, kSetOverride);
  EXPECT_EQ(setup.GetValueText(0x8D00).Full(), "All");
}

TEST_F(SetupSection, ValuesSurviveARestartThroughThePreferences) {
  CUfwPreferences preferences(dir);
  {
    CSetupSectionImpl& setup = S().Setup();
    setup.SetValue(0x8100, 0);
    setup.SetValue(0x8C00, 1);
    setup.SetValue(0x8D00, 230);
    setup.SetValue(0x8400, -1);
    setup.SetValue(0x9200, 7);
    setup.SetValueText(0x9300, "Port In");
    ASSERT_TRUE(setup.SaveSetup(preferences));
  }
  CTestHost restarted(kModelQ70, &link);
  CSetupSectionImpl& setup = restarted.Sections().Setup();
  CRecordingSink sink;
  setup.AddSink(&sink);
  ASSERT_TRUE(setup.LoadSetup(preferences));
  EXPECT_EQ(setup.GetValue(0x8100), 0);
  EXPECT_EQ(setup.GetValue(0x8D00), 230);
  EXPECT_EQ(setup.GetValue(0x8400), -1);
  EXPECT_EQ(setup.GetValue(0x9200), 7);
  EXPECT_EQ(setup.GetValueText(0x9300).Full(), "Port In");
  EXPECT_EQ(sink.Take(), (std::vector<Notice>{{&setup, kEventSectionChanged, 0}}));
  // Stored as the raw field: a filter of all is 255.
  EXPECT_EQ(preferences.ReadInt("Filter.ProgNum", 0), 255);
  EXPECT_EQ(preferences.ReadInt("Filter.ArpPatNum", 0), 230);
  EXPECT_TRUE(link.Take().empty());
}

TEST_F(SetupSection, MissingPreferencesLeaveTheDefaults) {
  CUfwPreferences preferences(dir);
  CSetupSectionImpl& setup = S().Setup();
  ASSERT_TRUE(setup.LoadSetup(preferences));
  EXPECT_EQ(setup.GetValue(0x8100), 1);
  EXPECT_EQ(setup.GetValue(0x8F00), 1);  // "Hardware"
  EXPECT_EQ(setup.GetValue(0x8D00), -1);
  EXPECT_EQ(setup.GetValueText(0x9400).Full(), "");
  CUfwPreferences nowhere("");
  EXPECT_FALSE(setup.LoadSetup(nowhere));
}

TEST_F(SetupSection, KeyFollowsTheModel) {
  EXPECT_STREQ(CSetupSectionImpl::PreferencesKey(9), "Software\\ZOLT\\Q60 Editor");
  EXPECT_STREQ(CSetupSectionImpl::PreferencesKey(1), "Software\\ZOLT\\Q70 Editor");
}

// ---- real-time-control page

TEST_F(GlobalSections, PageFollowsTheModeShown) {
  CRTCSectionImpl& rtc = S().RTC();
  host.SetModes(kModeProgramEdit, kModeProgramEdit);
  EXPECT_EQ(rtc.SetValue(0x8000, 2), 2);
  EXPECT_EQ(S().ProgEdit().GetValue(0x16), 0);
  EXPECT_EQ(S().ProgEdit().GetValue(0x19), 1);
  EXPECT_EQ(rtc.GetValue(0x8000), 2);
  EXPECT_EQ(link.Take(), (std::vector<Sent>{{Sent::Param, {kCodeProgEdit, 0x19, 1}}}));

  host.SetModes(kModeCombiEdit, kModeCombiEdit);  // another mode: the page reads that sound
  S().CombiEdit().SetValueEx(0x0E, 1, 0);
  EXPECT_EQ(rtc.GetValue(0x8000), 1);
  EXPECT_EQ(rtc.GetValueText(0x8000).Full(), "B");
  S().CombiEdit().SetValueEx(0x0904, -20, 0);
  EXPECT_EQ(rtc.GetValue(0x8009), -20);
  EXPECT_EQ(rtc.SetValueText(0x8009, "15").Full(), "15");  // typed texts reach the sound
  EXPECT_EQ(S().CombiEdit().GetValue(0x0904), 15);
  EXPECT_EQ(host.GetTempo(), S().CombiEdit().GetValue(0x0900));
}

TEST_F(GlobalSections, KnobsSendTheirControllers) {
  CRTCSectionImpl& rtc = S().RTC();
  link.globalChannel = 3;
  host.SetModes(kModeProgramEdit, kModeProgramEdit);
  struct Case {
    ParamId knob;
    int32_t assignment;  // program knob assignment of knobs 1-B to 4-B
    std::vector<Sent> sent;
  } cases[] = {
      {0x8001, 0, {{Sent::Short, {0xB3, 74, 100}}}},
      {0x8004, 0, {{Sent::Short, {0xB3, 72, 100}}}},
      {0x8005, 5, {{Sent::MasterVolume, {100}}}},
      {0x8005, 29, {{Sent::Short, {0xB3, 0, 100}}}},
      {0x8006, 13, {{Sent::Short, {0xB3, 74, 100}}}},
      {0x8007, 0, {}},
      {0x8008, 124, {{Sent::Short, {0xB3, 95, 100}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.knob);
    if (c.knob >= 0x8005) S().ProgEdit().SetValueEx(0x12 + (c.knob - 0x8005), c.assignment, 0);
    EXPECT_EQ(rtc.SetValue(c.knob, 100), 100);
    EXPECT_EQ(link.Take(), c.sent);
  }
  uint8_t memory[128];
  rtc.GetKnobMemory(memory);
  EXPECT_EQ(memory[0], 100 | 0x80);
  EXPECT_EQ(memory[8], 0);  // track 1 is for multis
}

TEST_F(GlobalSections, RestoreKnobsSendsTheTurnedOnesAgain) {
  CRTCSectionImpl& rtc = S().RTC();
  uint8_t memory[128] = {};
  memory[1] = 0x80 | 33;  // RESO/HPF
  rtc.RestoreKnobs(memory, kSetSend);
  EXPECT_EQ(link.Take(), (std::vector<Sent>{{Sent::Short, {0xB0, 71, 33}}}));
  EXPECT_EQ(rtc.GetValue(0x8002), 33);
}

}  // namespace
