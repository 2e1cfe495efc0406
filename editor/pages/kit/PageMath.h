#pragma once
// The logic of the edit pages that needs no window: zone clamps and slope lookup, the
// routing lines of the insert-effect pages, the filter view and its handles, the menu
// lists, indicator flashing and typed notes. The pages call these and only move the
// results into their controls, so all of it is tested as plain functions.
#include <array>
#include <string>
#include <vector>

#include "ui/controls/CRWCtrlGraph.h"

namespace PageKit {

// ---- Zones of a timbre or track -------------------------------------------------------

// Slope index -> keys (or velocity steps).
struct SlopeTable {
  const int* steps;
  int count;
};
const SlopeTable& KeySlopeTable();       // 0, 1, 2, 3, 4, 6, 8, 10, 12, 18, 24, 30, 36, 48, 60, 72
const SlopeTable& VelocitySlopeTable();  // index x 8: 0 .. 120

// The span of a slope index, the index clamped into the table; 0 for an empty table.
int SlopeSpan(const SlopeTable& table, int index);
// The index whose span is nearest to x among those that fit into room (ties: the lower).
int NearestIndex(const SlopeTable& table, int x, int room);

struct ZoneState {
  int top, bottom;
  int topSlope, bottomSlope;  // indexes
};
enum class ZoneField : int { Bottom = 0, Top = 1, BottomSlope = 2, TopSlope = 3 };

// The value an edit of one field stores so that bottom + both slopes never exceed top.
// A slope from a field is an index; a slope from the bar is the key where it starts.
int ClampZoneEdit(const SlopeTable& table, const ZoneState& zone, ZoneField field, int value, bool fromField);

// What the zone bar shows.
struct ZoneBarView {
  int zoneBottom, zoneTop, slopeBottom, slopeTop;
};
ZoneBarView ZoneBarOf(const SlopeTable& table, const ZoneState& zone);
// Which of the bar's four values a changed field moves: bit 0 zone bottom, 1 zone top,
// 2 slope bottom, 3 slope top.
unsigned ZoneBarParts(ZoneField field);

// A zone parameter's place: its low byte 0x1F-0x22 (keys) or 0x23-0x26 (velocities).
struct ZoneParam {
  bool valid;
  bool velocity;
  ZoneField field;
};
ZoneParam ZoneParamOf(int paramId);
// The parameter number (low byte) of a field.
int ZoneParamNumber(bool velocity, ZoneField field);
// The column of a per-track id, ((id >> 8) - 1) mod columns; -1 without columns.
int ZoneColumnOf(int paramId, int columnCount);

// A position along a control of length pixels mapped to min..max, guarded against a
// zero or negative length (a missing skin) and positions outside.
int ValueAtPosition(int position, int length, int min, int max);

// ---- Routing lines of the insert-effect pages -----------------------------------------

struct Segment {
  int x1, y1, x2, y2;
  bool operator==(const Segment&) const = default;
};
// A BUS SELECT list showing "IFX": value 2 of 7 items, or 1 of 6.
bool IsRoutedToInsert(int value, int itemCount);
// The red lines from the routed columns to the "Insert FX" block, in drawing order.
std::vector<Segment> RoutingSegments(const std::array<bool, 16>& routed, bool usesTrackGroups, int shownGroup);

// ---- Filter view ----------------------------------------------------------------------

struct FilterView {
  bool valid;          // a type the view knows (0 or 1)
  int filterType;      // 0 one handle, 1 two handles
  int handleCount;
  EnvelopePoint handles[2];
  const char* columnLabel;  // over the second knob column
  bool showResonance;       // else the filter-B frequency knob
};
// Filter TYPE 0 (low-pass with resonance) or 1 (low-pass and high-pass).
FilterView MapFilterView(int type, int resonance, int frequencyA, int frequencyB);

// A handle dragged to point: the parameters it sets (-1 where none) and the point as it
// is put back.
struct FilterDrag {
  int frequencyA = -1, frequencyB = -1, resonance = -1;
  EnvelopePoint point{};
};
FilterDrag ApplyFilterDrag(int type, const EnvelopePoint& point);

// ---- Page kinds -----------------------------------------------------------------------

// 8 columns on the Combination edit pages (kind 1), 16 on the Multi pages (kind 4).
int ColumnCountOf(int pageKind);
// Page-menu command ids a page of this kind offers (-1 a separator).
std::vector<int> UtilityMenuIdsOf(int pageKind);
// The red browser a sound selector of this browser kind opens; -1 for none.
int RedBrowserTypeOf(int selectorBrowserKind);
// Whether a column listening on channel flashes for a note-on with this status.
bool IndicatorFlashes(int soundMode, int columnChannel, int status);

// ---- Typing played notes --------------------------------------------------------------

// Which parameters take a played note's number and which its velocity.
struct NoteTyping {
  std::vector<int> noteIds;
  std::vector<int> velocityIds;
  void AddNote(int id);
  void AddVelocity(int id);
  // The value a played note gives the field bound to id: its number, its velocity, or -1.
  int ValueFor(int id, int note, int velocity) const;
};

}  // namespace PageKit
