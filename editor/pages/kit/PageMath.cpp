#include "editor/pages/kit/PageMath.h"

#include <algorithm>
#include <cstdlib>

#include "synth/image/SynthMode.h"

namespace PageKit {

namespace {

constexpr int kKeySlope[16] = {0, 1, 2, 3, 4, 6, 8, 10, 12, 18, 24, 30, 36, 48, 60, 72};
constexpr std::array<int, 16> kVelocitySlope = [] {
  std::array<int, 16> steps{};
  for (int i = 0; i < 16; ++i) steps[i] = 8 * i;
  return steps;
}();
const SlopeTable kKeyTable{kKeySlope, 16};
const SlopeTable kVelocityTable{kVelocitySlope.data(), 16};

// The largest index not above index whose span fits into room (0 at least).
int FitSlopeIndex(const SlopeTable& table, int index, int room) {
  if (table.count <= 0) return 0;
  index = std::clamp(index, 0, table.count - 1);
  while (index > 0 && table.steps[index] > room) --index;
  return index;
}

}  // namespace

const SlopeTable& KeySlopeTable() { return kKeyTable; }
const SlopeTable& VelocitySlopeTable() { return kVelocityTable; }

int SlopeSpan(const SlopeTable& table, int index) {
  if (table.count <= 0 || table.steps == nullptr) return 0;
  return table.steps[std::clamp(index, 0, table.count - 1)];
}

int NearestIndex(const SlopeTable& table, int x, int room) {
  if (table.count <= 0 || table.steps == nullptr) return 0;
  const int last = table.count - 1;
  for (int i = 0; i < last; ++i) {
    const int next = table.steps[i + 1];
    if (next > room) return i;
    if (next > x) return std::abs(x - table.steps[i]) <= std::abs(next - x) ? i : i + 1;
  }
  return last;
}

int ClampZoneEdit(const SlopeTable& table, const ZoneState& zone, ZoneField field, int value, bool fromField) {
  const int top = SlopeSpan(table, zone.topSlope), bottom = SlopeSpan(table, zone.bottomSlope);
  switch (field) {
    case ZoneField::Top:
      return std::max(value, zone.bottom + bottom + top);
    case ZoneField::Bottom:
      return std::min(value, zone.top - bottom - top);
    case ZoneField::TopSlope: {
      const int room = zone.top - bottom - zone.bottom;
      return fromField ? FitSlopeIndex(table, value, room) : NearestIndex(table, zone.top - value, room);
    }
    case ZoneField::BottomSlope: {
      const int room = zone.top - top - zone.bottom;
      return fromField ? FitSlopeIndex(table, value, room) : NearestIndex(table, value - zone.bottom, room);
    }
  }
  return value;
}

ZoneBarView ZoneBarOf(const SlopeTable& table, const ZoneState& zone) {
  return {zone.bottom, zone.top, zone.bottom + SlopeSpan(table, zone.bottomSlope),
          zone.top - SlopeSpan(table, zone.topSlope)};
}

unsigned ZoneBarParts(ZoneField field) {
  switch (field) {
    case ZoneField::Bottom: return 0x1 | 0x4;
    case ZoneField::Top: return 0x2 | 0x8;
    case ZoneField::BottomSlope: return 0x4;
    case ZoneField::TopSlope: return 0x8;
  }
  return 0;
}

ZoneParam ZoneParamOf(int paramId) {
  // Both blocks run top, top slope, bottom slope, bottom.
  static constexpr ZoneField kOrder[4] = {ZoneField::Top, ZoneField::TopSlope, ZoneField::BottomSlope,
                                          ZoneField::Bottom};
  const int n = paramId & 0xFF;
  if (paramId < 0 || n < 0x1F || n > 0x26) return {false, false, ZoneField::Top};
  const bool velocity = n >= 0x23;
  return {true, velocity, kOrder[n - (velocity ? 0x23 : 0x1F)]};
}

int ZoneParamNumber(bool velocity, ZoneField field) {
  int k = 0;
  switch (field) {
    case ZoneField::Top: k = 0; break;
    case ZoneField::TopSlope: k = 1; break;
    case ZoneField::BottomSlope: k = 2; break;
    case ZoneField::Bottom: k = 3; break;
  }
  return (velocity ? 0x23 : 0x1F) + k;
}

int ZoneColumnOf(int paramId, int columnCount) {
  if (columnCount <= 0 || paramId < 0x100) return -1;
  return ((paramId >> 8) - 1) % columnCount;
}

int ValueAtPosition(int position, int length, int min, int max) {
  if (length <= 1 || max <= min) return min;
  position = std::clamp(position, 0, length - 1);
  return min + static_cast<int>((static_cast<long long>(position) * (max - min) + (length - 1) / 2) / (length - 1));
}

bool IsRoutedToInsert(int value, int itemCount) {
  return (itemCount == 7 && value == 2) || (itemCount == 6 && value == 1);
}

std::vector<Segment> RoutingSegments(const std::array<bool, 16>& routed, bool usesTrackGroups, int shownGroup) {
  constexpr int kPitch = 71, kDropTop = 97, kRail = 104, kBlock = 126;
  std::vector<Segment> out;
  const int first = usesTrackGroups && shownGroup == 1 ? 15 : 7;
  bool lead = false;
  auto leadDown = [&] {
    out.push_back({11, kRail, 11, kBlock});
    out.push_back({10, kBlock, 20, kBlock});
  };
  for (int c = first; c >= first - 7; --c) {
    if (!routed[c]) continue;
    const int x = kPitch * (c % 8);
    out.push_back({x + 11, kDropTop, x + 11, kRail});
    if (!lead) {
      out.push_back({x + 12, kRail, 11, kRail});
      leadDown();
      lead = true;
    }
  }
  if (usesTrackGroups && shownGroup == 0 && std::any_of(routed.begin() + 8, routed.end(), [](bool r) { return r; })) {
    // The hidden tracks 9-16 come in from the right edge.
    out.push_back({580, kRail, 11, kRail});
    if (!lead) leadDown();
  }
  return out;
}

FilterView MapFilterView(int type, int resonance, int frequencyA, int frequencyB) {
  FilterView view{};
  if (type == 0) {
    view = {true, 0, 1, {{0, resonance + 99, 2 * frequencyA}, {1, 99, 0}}, "Resonance", true};
  } else if (type == 1) {
    view = {true, 1, 2, {{0, 99, 2 * frequencyA}, {1, 99, 2 * frequencyB}}, "HPF", false};
  }
  return view;
}

FilterDrag ApplyFilterDrag(int type, const EnvelopePoint& point) {
  FilterDrag drag;
  drag.point = point;
  if (type != 0) {
    (point.index == 1 ? drag.frequencyB : drag.frequencyA) = point.time / 2;
    drag.point.level = 99;
  } else {
    drag.frequencyA = point.time / 2;
    drag.point.level = std::max(point.level, 99);
    drag.resonance = drag.point.level - 99;
  }
  return drag;
}

int ColumnCountOf(int pageKind) {
  switch (pageKind) {
    case Q27Q0::kModeCombiEdit: return 8;
    case Q27Q0::kModeMulti: return 16;
    default: return 0;
  }
}

std::vector<int> UtilityMenuIdsOf(int pageKind) {
  // Write, files, then the transfers of the family.
  auto list = [](int write, int a, int b, int c, int d) {
    return std::vector<int>{write, -1, 1003, 1004, -1, 1005, 1006, -1, 1007, 1008, a, b, c, d};
  };
  switch (pageKind) {
    case Q27Q0::kModeProgramPlay:
    case Q27Q0::kModeProgramEdit: return list(1000, 1009, 1010, 1011, 1012);
    case Q27Q0::kModeCombiPlay:
    case Q27Q0::kModeCombiEdit: return list(1021, 1013, 1014, 1015, 1016);
    case Q27Q0::kModeMulti: return list(1026, 1017, 1018, 1019, 1020);
    default: return {};
  }
}

int RedBrowserTypeOf(int selectorBrowserKind) {
  static constexpr int kTypes[5] = {5, 4, 3, 1, 2};
  return selectorBrowserKind >= 0 && selectorBrowserKind < 5 ? kTypes[selectorBrowserKind] : -1;
}

bool IndicatorFlashes(int soundMode, int columnChannel, int status) {
  const int channel = status & 0x0F;
  if (soundMode == Q27Q0::kSoundCombi) return columnChannel == channel || columnChannel == 16;
  if (soundMode == Q27Q0::kSoundMulti) return columnChannel == channel;
  return false;
}

void NoteTyping::AddNote(int id) {
  if (std::find(noteIds.begin(), noteIds.end(), id) == noteIds.end()) noteIds.push_back(id);
}

void NoteTyping::AddVelocity(int id) {
  if (std::find(velocityIds.begin(), velocityIds.end(), id) == velocityIds.end()) velocityIds.push_back(id);
}

int NoteTyping::ValueFor(int id, int note, int velocity) const {
  if (id == -1) return -1;
  if (std::find(noteIds.begin(), noteIds.end(), id) != noteIds.end()) return note & 0xFF;
  if (std::find(velocityIds.begin(), velocityIds.end(), id) != velocityIds.end()) return velocity & 0xFF;
  return -1;
}

}  // namespace PageKit
