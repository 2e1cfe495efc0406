// The pages' window-free logic: zones, routing lines, the filter view, menu lists,
// indicator flashing and typed notes.
#include <gtest/gtest.h>

#include "editor/pages/kit/PageMath.h"

namespace PageKit {
namespace {

struct NearestCase {
  bool velocity;
  int x, room, expected;
};

TEST(ZoneMath, NearestIndexPicksTheNearestSpanThatFits) {
  const NearestCase cases[] = {
      {false, 10, 20, 7},    // exactly 10 keys
      {false, 8, 20, 6},     // exactly 8 keys
      {false, 9, 100, 6},    // tie between 8 and 10: the lower
      {false, 11, 100, 7},   // tie between 10 and 12
      {false, 15, 100, 8},   // 12 is nearer than 18
      {false, 40, 30, 11},   // 36 would not fit into 30
      {false, 5, 0, 0},      // no room at all
      {false, 5, -7, 0},     // negative room
      {false, -5, 20, 0},    // below the table
      {false, 1000, 1000, 15},  // stops at the last entry, never reads past it
      {false, 72, 72, 15},
      {true, 20, 120, 2},    // tie between 16 and 24
      {true, 21, 120, 3},
      {true, 100, 64, 8},
  };
  for (const NearestCase& c : cases) {
    const SlopeTable& table = c.velocity ? VelocitySlopeTable() : KeySlopeTable();
    EXPECT_EQ(NearestIndex(table, c.x, c.room), c.expected) << c.x << " in " << c.room;
  }
  const SlopeTable empty{nullptr, 0};
  EXPECT_EQ(NearestIndex(empty, 5, 5), 0);
  EXPECT_EQ(SlopeSpan(empty, 3), 0);
  EXPECT_EQ(SlopeSpan(KeySlopeTable(), 99), 72);
  EXPECT_EQ(SlopeSpan(KeySlopeTable(), -3), 0);
}

struct ZoneCase {
  const char* what;
  bool velocity;
  ZoneState zone;
  ZoneField field;
  int value;
  bool fromField;
  int expected;
};

TEST(ZoneMath, EditsKeepBottomAndBothSlopesBelowTop) {
  const ZoneCase cases[] = {
      {"bottom slope index cut to what fits", false, {60, 40, 8, 0}, ZoneField::BottomSlope, 12, true, 6},
      {"top slope index that fits stays", false, {60, 40, 0, 0}, ZoneField::TopSlope, 9, true, 9},
      {"top slope index above the table", false, {127, 0, 0, 0}, ZoneField::TopSlope, 40, true, 15},
      {"top slope without room", false, {40, 40, 0, 0}, ZoneField::TopSlope, 5, true, 0},
      {"slope top dragged to 50", false, {60, 40, 0, 0}, ZoneField::TopSlope, 50, false, 7},
      {"slope top dragged to 52", false, {60, 40, 0, 0}, ZoneField::TopSlope, 52, false, 6},
      {"slope bottom dragged to 52", false, {60, 40, 0, 0}, ZoneField::BottomSlope, 52, false, 8},
      {"top below bottom and slopes is raised", false, {60, 40, 3, 2}, ZoneField::Top, 44, true, 45},
      {"top above stays", false, {60, 40, 3, 2}, ZoneField::Top, 90, true, 90},
      {"bottom above top less slopes is lowered", false, {60, 40, 3, 2}, ZoneField::Bottom, 58, true, 55},
      {"bottom below stays", false, {60, 40, 3, 2}, ZoneField::Bottom, 10, true, 10},
      {"velocity bottom slope", true, {100, 20, 2, 0}, ZoneField::BottomSlope, 15, true, 8},
      {"velocity top raised", true, {100, 20, 1, 1}, ZoneField::Top, 30, true, 36},
  };
  for (const ZoneCase& c : cases) {
    const SlopeTable& table = c.velocity ? VelocitySlopeTable() : KeySlopeTable();
    EXPECT_EQ(ClampZoneEdit(table, c.zone, c.field, c.value, c.fromField), c.expected) << c.what;
  }
}

TEST(ZoneMath, TheBarShowsZoneAndSlopesAndEachFieldMovesItsParts) {
  const ZoneBarView view = ZoneBarOf(KeySlopeTable(), {60, 40, 8, 2});
  EXPECT_EQ(view.zoneBottom, 40);
  EXPECT_EQ(view.zoneTop, 60);
  EXPECT_EQ(view.slopeBottom, 42);
  EXPECT_EQ(view.slopeTop, 48);
  EXPECT_EQ(ZoneBarParts(ZoneField::Top), 0xAu);
  EXPECT_EQ(ZoneBarParts(ZoneField::Bottom), 0x5u);
  EXPECT_EQ(ZoneBarParts(ZoneField::TopSlope), 0x8u);
  EXPECT_EQ(ZoneBarParts(ZoneField::BottomSlope), 0x4u);

  struct IdCase {
    int id;
    bool valid, velocity;
    ZoneField field;
  };
  const IdCase ids[] = {
      {0x011F, true, false, ZoneField::Top},         {0x0120, true, false, ZoneField::TopSlope},
      {0x0121, true, false, ZoneField::BottomSlope}, {0x0122, true, false, ZoneField::Bottom},
      {0x0C23, true, true, ZoneField::Top},          {0x0C24, true, true, ZoneField::TopSlope},
      {0x0C25, true, true, ZoneField::BottomSlope},  {0x0C26, true, true, ZoneField::Bottom},
      {0x011E, false, false, ZoneField::Top},        {0x0127, false, false, ZoneField::Top},
      {-1, false, false, ZoneField::Top},
  };
  for (const IdCase& c : ids) {
    const ZoneParam p = ZoneParamOf(c.id);
    EXPECT_EQ(p.valid, c.valid) << std::hex << c.id;
    if (!c.valid) continue;
    EXPECT_EQ(p.velocity, c.velocity) << std::hex << c.id;
    EXPECT_EQ(p.field, c.field) << std::hex << c.id;
    EXPECT_EQ(ZoneParamNumber(p.velocity, p.field), c.id & 0xFF);
  }
  EXPECT_EQ(ZoneColumnOf(0x0C1F, 16), 11);
  EXPECT_EQ(ZoneColumnOf(0x0C1F, 8), 3);
  EXPECT_EQ(ZoneColumnOf(0x011F, 8), 0);
  EXPECT_EQ(ZoneColumnOf(0x011F, 0), -1);
  EXPECT_EQ(ZoneColumnOf(0x001F, 8), -1);
}

TEST(ZoneMath, PositionsMapIntoTheRangeEvenWithoutWidth) {
  struct Case {
    int position, length, min, max, expected;
  };
  const Case cases[] = {
      {0, 128, 0, 127, 0},  {127, 128, 0, 127, 127}, {64, 128, 0, 127, 64}, {-10, 128, 0, 127, 0},
      {500, 128, 0, 127, 127}, {5, 0, 1, 127, 1},     {5, -3, 1, 127, 1},    {0, 1, 0, 47, 0},
      {50, 100, 0, 0, 0},   {99, 100, 0, 47, 47},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ValueAtPosition(c.position, c.length, c.min, c.max), c.expected) << c.position << "/" << c.length;
}

struct RoutingCase {
  const char* what;
  std::vector<int> routed;
  bool groups;
  int shown;
  std::vector<Segment> expected;
};

TEST(RoutingLines, DropsPerRoutedColumnAndOneLeadToTheBlock) {
  const std::vector<Segment> lead = {{11, 104, 11, 126}, {10, 126, 20, 126}};
  auto with = [](std::vector<Segment> a, const std::vector<Segment>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const RoutingCase cases[] = {
      {"nothing routed", {}, false, 0, {}},
      {"timbres 3 and 6", {2, 5}, false, 0,
       with({{366, 97, 366, 104}, {367, 104, 11, 104}}, with(lead, {{153, 97, 153, 104}}))},
      {"track 12 hidden behind tracks 1-8", {11}, true, 0, with({{580, 104, 11, 104}}, lead)},
      {"track 12 shown", {11}, true, 1, with({{224, 97, 224, 104}, {225, 104, 11, 104}}, lead)},
      {"tracks 3 and 12 with tracks 1-8 shown", {2, 11}, true, 0,
       with(with({{153, 97, 153, 104}, {154, 104, 11, 104}}, lead), {{580, 104, 11, 104}})},
      {"tracks 3 and 12 with tracks 9-16 shown", {2, 11}, true, 1,
       with({{224, 97, 224, 104}, {225, 104, 11, 104}}, lead)},
      {"column 9 on a page without groups is never looked at", {9}, false, 0, {}},
  };
  for (const RoutingCase& c : cases) {
    std::array<bool, 16> routed{};
    for (int column : c.routed) routed[static_cast<size_t>(column)] = true;
    EXPECT_EQ(RoutingSegments(routed, c.groups, c.shown), c.expected) << c.what;
  }
  struct Bus {
    int value, items;
    bool routed;
  };
  for (const Bus& b : {Bus{2, 7, true}, Bus{1, 6, true}, Bus{1, 7, false}, Bus{2, 6, false}, Bus{2, 0, false}})
    EXPECT_EQ(IsRoutedToInsert(b.value, b.items), b.routed) << b.value << " of " << b.items;
}

TEST(FilterView, HandlesFollowTypeResonanceAndBothFrequencies) {
  const FilterView lpf = MapFilterView(0, 20, 30, 40);
  ASSERT_TRUE(lpf.valid);
  EXPECT_EQ(lpf.handleCount, 1);
  EXPECT_EQ(lpf.filterType, 0);
  EXPECT_EQ(lpf.handles[0].level, 119);
  EXPECT_EQ(lpf.handles[0].time, 60);
  EXPECT_STREQ(lpf.columnLabel, "Resonance");
  EXPECT_TRUE(lpf.showResonance);

  const FilterView hpf = MapFilterView(1, 20, 30, 40);
  ASSERT_TRUE(hpf.valid);
  EXPECT_EQ(hpf.handleCount, 2);
  EXPECT_EQ(hpf.handles[0].level, 99);
  EXPECT_EQ(hpf.handles[0].time, 60);
  EXPECT_EQ(hpf.handles[1].index, 1);
  EXPECT_EQ(hpf.handles[1].level, 99);
  EXPECT_EQ(hpf.handles[1].time, 80);
  EXPECT_STREQ(hpf.columnLabel, "HPF");
  EXPECT_FALSE(hpf.showResonance);
  EXPECT_FALSE(MapFilterView(2, 0, 0, 0).valid);
}

TEST(FilterView, ADraggedHandleSetsItsParametersAndIsPinned) {
  struct Case {
    int type;
    EnvelopePoint point;
    int freqA, freqB, resonance, level;
  };
  const Case cases[] = {
      {1, {0, 150, 80}, 40, -1, -1, 99},  // level pinned
      {1, {1, 10, 33}, -1, 16, -1, 99},
      {0, {0, 50, 80}, 40, -1, 0, 99},    // below the line: no resonance
      {0, {0, 130, 81}, 40, -1, 31, 130},
  };
  for (const Case& c : cases) {
    const FilterDrag d = ApplyFilterDrag(c.type, c.point);
    EXPECT_EQ(d.frequencyA, c.freqA);
    EXPECT_EQ(d.frequencyB, c.freqB);
    EXPECT_EQ(d.resonance, c.resonance);
    EXPECT_EQ(d.point.level, c.level);
    EXPECT_EQ(d.point.time, c.point.time);
  }
  // The view of a setting dragged nowhere gives the setting back.
  for (int type : {0, 1}) {
    for (int v = 0; v <= 99; v += 9) {
      const FilterView view = MapFilterView(type, v, 99 - v, v);
      const FilterDrag a = ApplyFilterDrag(type, view.handles[0]);
      EXPECT_EQ(a.frequencyA, 99 - v);
      if (type == 0) {
        EXPECT_EQ(a.resonance, v);
      } else {
        EXPECT_EQ(ApplyFilterDrag(type, view.handles[1]).frequencyB, v);
      }
    }
  }
}

TEST(PageKinds, ColumnsMenusBrowsersAndFlashing) {
  EXPECT_EQ(ColumnCountOf(0), 0);
  EXPECT_EQ(ColumnCountOf(1), 8);
  EXPECT_EQ(ColumnCountOf(4), 16);
  EXPECT_EQ(ColumnCountOf(2), 0);

  struct Menu {
    int kind, first, last;
  };
  for (const Menu& m : {Menu{2, 1000, 1012}, Menu{3, 1000, 1012}, Menu{0, 1021, 1016}, Menu{1, 1021, 1016},
                        Menu{4, 1026, 1020}}) {
    const std::vector<int> ids = UtilityMenuIdsOf(m.kind);
    ASSERT_EQ(ids.size(), 14u) << m.kind;
    EXPECT_EQ(ids.front(), m.first);
    EXPECT_EQ(ids.back(), m.last);
    EXPECT_EQ((std::vector<int>(ids.begin() + 1, ids.begin() + 10)),
              (std::vector<int>{-1, 1003, 1004, -1, 1005, 1006, -1, 1007, 1008}));
    EXPECT_EQ(ids[11] - ids[10], 1);
  }
  EXPECT_TRUE(UtilityMenuIdsOf(6).empty());
  EXPECT_TRUE(UtilityMenuIdsOf(5).empty());

  const int types[] = {5, 4, 3, 1, 2};
  for (int kind = 0; kind < 5; ++kind) EXPECT_EQ(RedBrowserTypeOf(kind), types[kind]);
  EXPECT_EQ(RedBrowserTypeOf(5), -1);
  EXPECT_EQ(RedBrowserTypeOf(-1), -1);

  struct Flash {
    int soundMode, channel, status;
    bool flashes;
  };
  const Flash flashes[] = {
      {0, 3, 0x93, true},  {0, 16, 0x95, true}, {0, 4, 0x93, false}, {4, 3, 0x93, true},
      {4, 16, 0x93, false}, {2, 3, 0x93, false}, {255, 3, 0x93, false},
  };
  for (const Flash& f : flashes)
    EXPECT_EQ(IndicatorFlashes(f.soundMode, f.channel, f.status), f.flashes) << f.soundMode << "/" << f.channel;
}

TEST(NoteTypingIds, NotesAndVelocitiesGoToTheirOwnIdsOnce) {
  NoteTyping typing;
  typing.AddNote(0x1D0A);
  typing.AddNote(0x1D0A);
  typing.AddVelocity(0x1D0C);
  EXPECT_EQ(typing.noteIds.size(), 1u);
  EXPECT_EQ(typing.ValueFor(0x1D0A, 60, 100), 60);
  EXPECT_EQ(typing.ValueFor(0x1D0C, 60, 100), 100);
  EXPECT_EQ(typing.ValueFor(0x1D0C, 60, 0), 0);
  EXPECT_EQ(typing.ValueFor(0x1D03, 60, 100), -1);
  EXPECT_EQ(typing.ValueFor(-1, 60, 100), -1);
}

}  // namespace
}  // namespace PageKit
