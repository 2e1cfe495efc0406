// The program, combination and multi sections: sub-sections, effect types, ordered
// pairs, dependent rows, slopes, bus select, tone adjust and the BPM delays.
#include <gtest/gtest.h>

#include <cstring>

#include "synth/tables/NameTables.h"
#include "synth/tables/ParamTableDirectory.h"
#include "tests/sections/SectionTestHost.h"

using namespace SectionTest;

namespace {

using Sent = CRecordingLink::Sent;

// Drives the sound sections through a simulated host and checks three places where a change can
// show: the bytes of the data image, the notices collected by recording sinks, and the messages
// collected by the recording link. A test sets a value by its id, then compares the value returned
// with what the section, the image, a sink or the link now holds. Taking from a sink or the link
// empties it, so an expectation covers just what happened since the last take. The link is
// declared before the host, which holds its address, so it is built first and destroyed last.
class SoundSections : public ::testing::Test {
 protected:
  CSynthSections& S() { return host.Sections(); }
  uint8_t* Program() { return host.Image() + kCurProgramOffset; }

  CRecordingLink link;
  CTestHost host{kModelQ70, &link};
};

// Ordered pairs clamp the value being set to its partner and leave the partner alone, so the order
// of the two calls decides the result. Passing 0 as the last argument of SetValueEx sets up the
// partner without kSetNotify or kSetSend.
TEST_F(SoundSections, BoundsStayInOrder) {
  CProgEditSectionImpl& edit = S().ProgEdit();
  edit.SetValueEx(0x20D, 80, 0);
  EXPECT_EQ(edit.SetValue(0x20C, 100), 80);  // a bottom above its top
  edit.SetValueEx(0x20C, 60, 0);
  EXPECT_EQ(edit.SetValue(0x20D, 50), 60);  // a top below its bottom
  // The text call hands back what was typed, not what was stored: 40 lies below the bottom of 60,
  // so the stored top becomes 60.
  EXPECT_EQ(edit.SetValueText(0x20D, "40").Full(), "40");  // typed as such, then put in order
  EXPECT_EQ(edit.GetValue(0x20D), 60);
  CMultiSectionImpl& multi = S().Multi();
  multi.SetValueEx(0x240C, 30, 0);
  // In this pair the lower id is the upper bound, the reverse of the program's pair above: 90
  // against 30 gives 30.
  EXPECT_EQ(multi.SetValue(0x240D, 90), 30);
}

TEST_F(SoundSections, EffectTypeChangeRewritesAndRebindsTheUnit) {
  CProgEditSectionImpl& edit = S().ProgEdit();
  CRecordingSink unitSink;
  ISection* ifx = edit.GetIFXSection();
  ifx->AddSink(&unitSink);
  // A filler pattern makes sure the comparison below can succeed only if all 16 bytes were
  // rewritten from the factory settings of type 7.
  std::memset(Program() + 16, 0xEE, 16);  // the unit's bytes before

  EXPECT_EQ(edit.SetValue(0x1E00, 7), 7);
  EXPECT_EQ(std::memcmp(Program() + 16, Factory().effect[7], 16), 0);
  // The parameter table follows the type: type 7 uses table kFirstEffectTable + 7. The section
  // pointer taken before the change stays in use, so sinks attached to it keep working.
  EXPECT_EQ(ifx->GetParamCount(), GetParamTableDesc(kFirstEffectTable + 7)->count);
  EXPECT_TRUE(Has(unitSink.Take(), ifx, kEventSectionChanged));
  EXPECT_EQ(link.Take(), (std::vector<Sent>{{Sent::Param, {kCodeProgEdit, 0x1E00, 7}}}));  // only the type

  // A type the instrument sends rebinds the same way.
  S().ApplyParameterChange(kCodeProgEdit, 0x1E00, 50);
  EXPECT_EQ(static_cast<CFXSectionImpl*>(ifx)->GetType(), 50u);
}

// The high byte of an id picks the part, but each section has its own layout: in the combination
// editor 0x1001 is master effect 2, while in the multi 0x1005 is track 15. An id that belongs to
// no part resolves to the section itself and still returns true.
TEST_F(SoundSections, IdsFindTheirSubSection) {
  CCombiEditSectionImpl& combi = S().CombiEdit();
  CMultiSectionImpl& multi = S().Multi();
  struct Case {
    ISoundSection* section;
    ParamId id;
    ISection* expected;
  } cases[] = {
      {&combi, 0x1305, combi.ToneAdjust(1)},
      {&combi, 0x0905, &combi},
      {&combi, 0x0405, combi.Track(3)},
      {&combi, 0x0D01, combi.GetIFXSection()},
      {&combi, 0x1001, combi.GetMFX2Section()},
      {&multi, 0x2B00, multi.ToneAdjust(0)},
      {&multi, 0x1005, multi.Track(15)},
      {&multi, 0x2805, multi.GetMFX1Section()},
      {&multi, 0x2300, &multi},
      {&S().CombiPlay(), 0x0301, S().CombiPlay().Timbre(3)},
      {&S().CombiPlay(), 0x0800, &S().CombiPlay()},
      {&S().ProgEdit(), 0x2105, S().ProgEdit().GetMFX1Section()},
      {&S().ProgPlay(), 0x2105, &S().ProgPlay()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ISection* found = nullptr;
    ASSERT_TRUE(c.section->FindSubSection(c.id, &found));
    EXPECT_EQ(found, c.expected);
  }
  EXPECT_EQ(S().ProgPlay().GetIFXSection(), nullptr);
  EXPECT_EQ(S().CombiPlay().GetTrackList()->GetCount(), 8);
  EXPECT_EQ(multi.GetToneAdjustList()->GetCount(), 16);
  EXPECT_EQ(multi.GetTrackList()->GetSection(16), nullptr);
}

TEST_F(SoundSections, BusSelectOffersTheDrumKitEntryOnlyForDrumPrograms) {
  CTrackSectionImpl* track = S().CombiEdit().Track(0);
  // The row is fetched afresh on each call, because both its range and its converter depend on the
  // program the track plays.
  auto entries = [&] {
    ParamDef row;
    std::vector<std::string> texts;
    EXPECT_TRUE(track->GetParamInfoById(0x0128, &row));
    for (int32_t v = row.minValue; v <= row.maxValue; ++v) texts.emplace_back(row.converter->ToText(v).Full());
    return texts;
  };
  const std::vector<std::string> plain = {"L/R", "IFX", "1", "2", "1/2", "Off"};
  std::vector<std::string> drums = plain;
  drums.insert(drums.begin(), "Drumkit IFX");

  struct Case {
    int32_t raw;     // the track's bank-and-program reference
    uint8_t* program;  // the program it addresses, made a drum program; null: none
    bool drum;
  } cases[] = {
      {5, host.Image() + kProgramOffset + 5 * kProgramSize, true},  // A006 of the image
      {6, nullptr, false},                                          // A007
      {640 + 3, nullptr, false},                                    // G004
      {768 + 9, nullptr, true},                                     // g(d) 010: a drum program
      {900, nullptr, false},                                        // beyond every bank
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    // The low two bits of byte 108 hold the oscillator mode, and 2 marks a drum program; the other
    // bits are kept.
    if (c.program) c.program[108] = (c.program[108] & ~3) | 2;
    uint8_t* field = host.Image() + kCurCombiOffset + 128;
    // The reference is split into 7 low bits and the rest: 777 is stored as 9 and 6, since 6 * 128
    // + 9 = 777.
    field[0] = c.raw & 0x7F;
    field[1] = uint8_t(c.raw >> 7);
    EXPECT_EQ(track->PlaysDrumProgram(), c.drum);
    EXPECT_EQ(entries(), c.drum ? drums : plain);
  }
  // Value 0 is then "Drumkit IFX" and the drum-kit patch becomes writable.
  host.Image()[kCurCombiOffset + 128] = 5;
  // The high byte must be cleared too, because the last case, 900, left 7 in it. Program 5 is
  // still a drum program from the first case.
  host.Image()[kCurCombiOffset + 129] = 0;
  EXPECT_EQ(track->SetValue(0x0128, 0), 0);
  EXPECT_EQ(track->GetValueText(0x0128).Full(), "Drumkit IFX");
  ParamDef patch;
  ASSERT_TRUE(track->GetParamInfoById(0x012B, &patch));
  EXPECT_EQ(patch.flags & 3, 0u);
  // With the extra entry in front, value 1 is "L/R", and leaving "Drumkit IFX" locks the patch
  // again.
  track->SetValue(0x0128, 1);
  ASSERT_TRUE(track->GetParamInfoById(0x012B, &patch));
  EXPECT_NE(patch.flags & 3, 0u);
}

// Two slopes share one zone, so the maximum of either is the largest step that fits in what the
// other leaves free.
TEST_F(SoundSections, SlopesFitTheirZone) {
  CTrackSectionImpl* track = S().Multi().Track(0);
  track->SetValueEx(0x011F, 60, 0);  // key zone top
  track->SetValueEx(0x0122, 48, 0);  // bottom
  // The zone from 48 to 60 spans 12 semitones; taking off these 4 leaves 8 for the top slope.
  track->SetValueEx(0x0121, 4, 0);   // bottom slope: 4 semitones
  ParamDef top;
  ASSERT_TRUE(track->GetParamInfoById(0x0120, &top));
  EXPECT_EQ(top.maxValue, 6);  // 8 semitones fit, 10 do not
  EXPECT_EQ(track->SetValue(0x0120, 15), 6);

  track->SetValueEx(0x0123, 100, 0);  // velocity zone
  track->SetValueEx(0x0126, 40, 0);
  // With the top slope at 0, the whole span of 100 - 40 = 60 is left to the bottom slope.
  track->SetValueEx(0x0124, 0, 0);
  ParamDef bottom;
  ASSERT_TRUE(track->GetParamInfoById(0x0125, &bottom));
  EXPECT_EQ(bottom.maxValue, 7);  // 60 steps: 56 fits
}

// Rows whose limits depend on the changed value are refreshed first, and the notice for the value
// itself comes last. A new program replaces these single notices with one for the whole section.
TEST_F(SoundSections, TrackNoticesRefreshTheDependentRows) {
  CTrackSectionImpl* track = S().CombiEdit().Track(1);
  CRecordingSink sink;
  track->AddSink(&sink);
  track->SetValue(0x021F, 70);
  EXPECT_EQ(sink.Take(), (std::vector<Notice>{{track, kEventParamRefresh, 0x0220},
                                              {track, kEventParamRefresh, 0x0221},
                                              {track, kEventParamChanged, 0x021F}}));
  track->SetValue(0x0200, 3);  // the program: the whole track
  EXPECT_EQ(sink.Take(), (std::vector<Notice>{{track, kEventSectionChanged, 0}}));
}

// The value row of a pair borrows its name and texts from the destination's parameter but keeps
// its own id, so a new destination must refresh it before its own change is reported.
TEST_F(SoundSections, ToneAdjustValueTakesItsDestinationsRow) {
  CToneAdjustSectionImpl* slot = S().CombiEdit().ToneAdjust(0);
  CRecordingSink sink;
  slot->AddSink(&sink);
  EXPECT_EQ(slot->SetValue(0x1202, 23), 23);  // destination of pair 2: "Hold"
  EXPECT_EQ(slot->GetValueText(0x1202).Full(), "Hold");
  EXPECT_EQ(slot->GetValueText(0x1203).Full(), "PRG");
  ParamDef value;
  ASSERT_TRUE(slot->GetParamInfoById(0x1203, &value));
  EXPECT_STREQ(value.name, "Hold");
  EXPECT_EQ(value.id, 0x1203);
  EXPECT_EQ(sink.Take(), (std::vector<Notice>{{slot, kEventParamRefresh, 0x1203}, {slot, kEventParamChanged, 0x1202}}));

  slot->SetValue(0x1202, 0);  // "LPF Cutoff": back to 0
  EXPECT_EQ(slot->GetValue(0x1203), 0);
  // Written straight into the image, past SetValue, to show that an unknown destination makes the
  // row lookup fail instead of reading past the table.
  host.Image()[kCurCombiOffset + 352 + 4] = 200;  // a destination beyond the table
  EXPECT_FALSE(slot->GetParamInfoById(0x1203, &value));
}

// The flag is worked out from tempo, note, multiplier and adjustment. At 240 bpm a beat lasts 250
// ms, so 4000 ms is sixteen beats; at 120 bpm, 2000 ms is four.
TEST_F(SoundSections, StBPMDelayFlagsALongDelay) {
  CProgEditSectionImpl& edit = S().ProgEdit();
  edit.SetValue(0x1E00, 50);
  ISection* unit = edit.GetIFXSection();
  struct Case {
    int32_t bpm, note, times, adjust, over;
  } cases[] = {
      {120, 0, 0, 0, 0},     // 125 ms
      {200, 2, 1, -250, 0},  // 300 ms
      {240, 4, 15, 0, 1},    // 4000 ms
      {120, 7, 0, 0, 1},     // 2000 ms
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    unit->SetValueEx(0x1F00, c.bpm, 0);
    unit->SetValueEx(0x1F03, c.times, 0);
    unit->SetValueEx(0x1F04, c.adjust, 0);
    // The note is set last, by the plain SetValue, so the flag is read with all four inputs in
    // place.
    unit->SetValue(0x1F02, c.note);
    EXPECT_EQ(unit->GetValue(0x1F05), c.over);
  }
  ParamDef flag;
  ASSERT_TRUE(unit->GetParamInfoById(0x1F05, &flag));
  EXPECT_NE(flag.flags & 1, 0u);
  // The call returns the 0 it was given, yet the flag keeps the 1 left by the last case.
  EXPECT_EQ(unit->SetValue(0x1F05, 0), 0);  // shown, never set
  EXPECT_EQ(unit->GetValue(0x1F05), 1);
}

TEST_F(SoundSections, BPMDelayFollowingTheTempoLeavesTheFlagsWithoutOne) {
  CProgEditSectionImpl& edit = S().ProgEdit();
  edit.SetValue(0x1E00, 49);
  ISection* unit = edit.GetIFXSection();
  unit->SetValueEx(0x1F00, 39, 0);  // "MIDI": the sound's tempo
  // The program's own tempo, which the unit follows while a program mode is active: a beat at 40
  // bpm is 1500 ms, and four of them make 6000 ms.
  edit.SetValueEx(0x1C00, 40, 0);
  host.SetModes(kModeProgramEdit, kModeProgramEdit);
  unit->SetValue(0x1F02, 7);
  EXPECT_EQ(unit->GetValue(0x1F0B), 1);  // 6000 ms at 40 bpm
  host.SetModes(kModeGlobal, 5);  // no sound behind the tempo: 0
  unit->SetValue(0x1F02, 0);
  EXPECT_EQ(unit->GetValue(0x1F0B), 1);  // left as it was
}

// Some rows depend on another value of the same unit, so they must be fetched again after that
// value changes: 0x0F00 decides the band names, and 0x1000 lowers the time limit from 222 to 156.
TEST_F(SoundSections, GraphicEQNamesItsBandsAndAutoReverseNarrowsItsTime) {
  CCombiEditSectionImpl& combi = S().CombiEdit();
  combi.SetValue(0x0E00, 8);
  ISection* eq = combi.GetMFX1Section();
  ParamDef band;
  ASSERT_TRUE(eq->GetParamInfoById(0x0F02, &band));
  EXPECT_STREQ(band.name, "80Hz");
  eq->SetValue(0x0F00, 10);
  ASSERT_TRUE(eq->GetParamInfoById(0x0F08, &band));
  EXPECT_STREQ(band.name, "18kHz");

  combi.SetValue(0x0E01, 42);
  ISection* reverse = combi.GetMFX2Section();
  ParamDef time;
  ASSERT_TRUE(reverse->GetParamInfoById(0x1008, &time));
  EXPECT_EQ(time.maxValue, 222);
  reverse->SetValue(0x1000, 1);
  ASSERT_TRUE(reverse->GetParamInfoById(0x1008, &time));
  EXPECT_EQ(time.maxValue, 156);
}

TEST_F(SoundSections, OscillatorModeDecidesWhatIsWritable) {
  CProgEditSectionImpl& edit = S().ProgEdit();
  // Either of the low two flag bits makes a row read-only.
  auto readOnly = [&](ParamId id) {
    ParamDef row;
    EXPECT_TRUE(edit.GetParamInfoById(id, &row));
    return (row.flags & 3) != 0;
  };
  EXPECT_TRUE(readOnly(0x0F0C));  // single: no second oscillator
  EXPECT_TRUE(readOnly(0x0008));
  edit.SetValue(0x0001, 1);
  EXPECT_FALSE(readOnly(0x0F0C));
  edit.SetValue(0x0001, 2);
  EXPECT_TRUE(readOnly(0x0F0C));
  EXPECT_FALSE(readOnly(0x0008));
  EXPECT_TRUE(readOnly(0x0202));  // start offset: no multisample behind it
  EXPECT_EQ(edit.GetValueText(0x0201).Full().substr(0, 8), "00(INT):");

  edit.SetValue(0x0001, 0);
  edit.SetValue(0x0201, 0);
  // The expectation comes from the name table itself: the start offset is writable only if the
  // chosen multisample's entry has its flag set.
  const bool first = GetMultisampleNames(kModelQ70).entries[0].flag != 0;
  EXPECT_EQ(readOnly(0x0202), !first);
}

// Making a switch momentary clears a state that was already on, and later attempts to turn it on
// return 0. The matching row on the play page becomes read-only as well.
TEST_F(SoundSections, MomentarySwitchesAreShownOff) {
  CProgEditSectionImpl& edit = S().ProgEdit();
  CRecordingSink sink;
  edit.AddSink(&sink);
  edit.SetValueEx(0x000E, 1, 0);
  edit.SetValue(0x0010, 1);  // switch 1 momentary
  EXPECT_EQ(edit.GetValue(0x000E), 0);
  EXPECT_EQ(edit.SetValue(0x000E, 1), 0);
  EXPECT_TRUE(Has(sink.Take(), &edit, kEventParamRefresh, 0x000E));
  ParamDef play;
  ASSERT_TRUE(S().ProgPlay().GetParamInfoById(0x0300, &play));
  EXPECT_NE(play.flags & 3, 0u);
}

// The real-time page repeats tempo and arpeggiator values owned by other sections. A change there
// must be announced by the real-time section itself, under its own id, or its controls would show
// old values.
TEST_F(SoundSections, ArpeggiatorAndTempoChangesReachTheRealTimePage) {
  CRecordingSink rtc;
  S().RTC().AddSink(&rtc);
  struct Case {
    ISection* section;
    ParamId id;
    int32_t value;
    ParamId rtcId;
  } cases[] = {
      {&S().ProgEdit(), 0x1C00, 100, 0x800C}, {&S().ProgEdit(), 0x1C03, 5, 0x800A},
      {&S().ProgPlay(), 0x0104, 5, 0x800B},   {&S().CombiPlay(), 0x0804, 5, 0x8009},
      {&S().CombiEdit(), 0x0900, 90, 0x800C}, {&S().Multi(), 0x2206, 5, 0x800B},
      {&S().Global(), 0x7C13, 130, 0x800C},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    c.section->SetValue(c.id, c.value);
    EXPECT_TRUE(Has(rtc.Take(), &S().RTC(), kEventParamChanged, c.rtcId));
  }
}

TEST_F(SoundSections, RealtimeControlPagesExcludeEachOther) {
  CMultiSectionImpl& multi = S().Multi();
  multi.SetValue(0x0D, 1);
  multi.SetValue(0x0E, 1);
  EXPECT_EQ(multi.GetValue(0x0D), 0);
  multi.SetValue(0x0D, 1);
  EXPECT_EQ(multi.GetValue(0x0E), 0);
  // Only the value set travels; the partner is cleared silently.
  const std::vector<Sent> sent = link.Take();
  // Three calls give three messages, although the second and third each cleared a partner.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[2], (Sent{Sent::Param, {kCodeMulti, 0x0D, 1}}));
}

// A block write reloads the section and its parts even when a single byte differs, with one notice
// for each sink and nothing sent to the instrument.
TEST_F(SoundSections, BulkWritesReloadEveryPart) {
  CCombiEditSectionImpl& combi = S().CombiEdit();
  CRecordingSink self, track, unit, rtc;
  combi.AddSink(&self);
  combi.Track(7)->AddSink(&track);
  combi.GetMFX2Section()->AddSink(&unit);
  S().RTC().AddSink(&rtc);
  std::vector<uint8_t> data(kCombiSize);
  combi.ReadData(data.data(), 0, kCombiSize);
  data[76] = 8;  // master effect 2 becomes a graphic EQ
  EXPECT_EQ(combi.WriteData(data.data(), 0, kCombiSize), int32_t(kCombiSize));
  EXPECT_EQ(static_cast<CFXSectionImpl*>(combi.GetMFX2Section())->GetType(), 8u);
  for (CRecordingSink* s : {&self, &track, &unit, &rtc}) EXPECT_EQ(s->Take().size(), 1u);
  EXPECT_TRUE(link.Take().empty());
}

// The offset is kept outside the program's bytes, which stay identical, and travels under the play
// section's code with its sign intact. ClearPerformance returns it to 0.
TEST_F(SoundSections, PerformanceOffsetsLiveBesideTheProgramAndAreSent) {
  CProgPlaySectionImpl& play = S().ProgPlay();
  std::vector<uint8_t> before(Program(), Program() + kProgramSize);
  EXPECT_EQ(play.SetValue(0x0001, -5), -5);
  EXPECT_EQ(std::vector<uint8_t>(Program(), Program() + kProgramSize), before);
  EXPECT_EQ(link.Take(), (std::vector<Sent>{{Sent::Param, {kCodeProgPlay, 0x0001, -5}}}));
  play.ClearPerformance();
  EXPECT_EQ(play.GetValue(0x0001), 0);
}

// Knob positions are remembered per track. Changing the control track sends the whole multi first,
// then repeats each turned knob on the channel of the track it was turned for.
TEST_F(SoundSections, NewControlTrackSendsTheMultiThenTheTurnedKnobs) {
  host.SetModes(kModeMulti, kModeMulti);
  CMultiSectionImpl& multi = S().Multi();
  multi.Track(0)->SetValueEx(0x0104, 0, 0);  // track 1 plays on channel 1
  multi.Track(2)->SetValueEx(0x0304, 9, 0);  // track 3 on channel 10
  S().RTC().SetValueEx(0x8001, 100, kSetNotify | kSetSend);  // cutoff on track 1
  // The control track counts from 0, so 2 directs the next knob to track 3.
  multi.SetValueEx(0xFF16, 2, 0);
  S().RTC().SetValueEx(0x8002, 30, kSetNotify | kSetSend);  // resonance on track 3
  multi.SetValueEx(0xFF16, 0, 0);
  link.Clear();

  EXPECT_EQ(multi.SetValue(0xFF16, 5), 5);
  const std::vector<Sent> sent = link.Take();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].kind, Sent::CurMultiDump);
  EXPECT_EQ(sent[0].args[0], int32_t(kMultiSize));
  EXPECT_EQ(sent[0].args[1], 5);  // the dump carries the new control track
  EXPECT_EQ(sent[1], (Sent{Sent::Short, {0xB0, 74, 100}}));
  // Channel 10 is stored as 9, which gives the controller status byte 0xB0 + 9 = 0xB9.
  EXPECT_EQ(sent[2], (Sent{Sent::Short, {0xB9, 71, 30}}));
  EXPECT_EQ(multi.GetValue(0xFF16), 5);
}

}  // namespace
