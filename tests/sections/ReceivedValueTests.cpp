// Whatever the instrument sends lands inside the section's block: every row of every
// section and sub-section takes extreme raw values, and every row then reads back, as a
// value and as text, without touching memory outside the image (the sanitizer build
// checks). Types, destinations and programs that the values select are followed too.
#include <gtest/gtest.h>

#include <vector>

#include "tests/sections/SectionTestHost.h"

using namespace SectionTest;

namespace {

// Every section and sub-section of the sounds, in each mode the sections can serve.
std::vector<ISection*> AllSections(CSynthSections& s) {
  std::vector<ISection*> all = {&s.Global(), &s.DrumKits(), &s.ArpPatterns(), &s.ExtControlSets(), &s.RTC(), &s.Setup()};
  for (int mode = kModeCombiPlay; mode <= kModeMulti; ++mode) {
    ISoundSection* sound = s.SoundSection(mode);
    all.push_back(sound);
    for (ISection* unit : {sound->GetIFXSection(), sound->GetMFX1Section(), sound->GetMFX2Section()})
      if (unit) all.push_back(unit);
    for (ISectionList* list : {sound->GetTrackList(), sound->GetToneAdjustList()})
      for (int32_t i = 0; list && i < list->GetCount(); ++i) all.push_back(list->GetSection(i));
  }
  return all;
}

void ReadEverything(ISection* section) {
  for (int32_t i = 0; i < section->GetParamCount(); ++i) {
    const ParamId id = section->GetParamId(i);
    ParamDef row;
    if (section->GetParamInfo(i, &row)) {
      EXPECT_LE(row.minValue, row.maxValue) << id;
    }
    section->GetValue(id);
    section->GetValueText(id);
  }
}

TEST(ReceivedValues, ExtremeRawValuesStayInsideTheImage) {
  for (int model : {kModelQ70, kModelQ60}) {
    CRecordingLink link;
    CTestHost host(model, &link);
    CSynthSections& s = host.Sections();
    for (uint8_t hardwareMode : {kModeCombiPlay, kModeCombiEdit, kModeProgramPlay, kModeProgramEdit, kModeMulti}) {
      host.SetModes(kModeGlobal, hardwareMode);
      for (int32_t raw : {-8192, -1, 0, 1, 127, 255, 8191}) {
        for (ISection* section : AllSections(s)) {
          auto* target = dynamic_cast<IReceivedChangeTarget*>(section);
          ASSERT_NE(target, nullptr);
          for (int32_t i = 0; i < section->GetParamCount(); ++i) target->ApplyReceived(section->GetParamId(i), raw);
          ReadEverything(section);
        }
        host.Pump();
      }
    }
    // Received changes are never sent back; only what their follow-ups select is.
    for (const CRecordingLink::Sent& sent : link.All()) EXPECT_NE(sent.kind, CRecordingLink::Sent::Param);
  }
}

TEST(ReceivedValues, ArrayChangesForEveryItemAndKey) {
  CRecordingLink link;
  CTestHost host(kModelQ60, &link);
  CSynthSections& s = host.Sections();
  for (int item : {-1, 0, 39, 40, 63, 64, 250, 251, 127}) {
    for (int parameter : {0, 1, 5, 12, 22, 31, 32, 127, 128}) {
      for (int32_t raw : {-8192, 8191}) {
        s.ApplyDrumkitParameterChange(item, item & 0x7F, parameter, raw);
        s.ApplyArppatParameterChange(item, parameter, item, raw);
        s.ApplyExtControlParameterChange(item, parameter, raw);
      }
    }
    for (ISection* section : {static_cast<ISection*>(&s.DrumKits()), static_cast<ISection*>(&s.ArpPatterns()),
                              static_cast<ISection*>(&s.ExtControlSets())})
      ReadEverything(section);
  }
  host.Pump();
  EXPECT_TRUE(link.All().empty());
}

}  // namespace
