#pragma once
// What tells a Combination page from its Multi twin: the page kind, the columns and track
// groups, the indicator's style, and the parameter ids of the family. Each page family is
// written once against these traits; its Combi* and Multi* classes only pick the traits.
#include <array>
#include <cstddef>

namespace PageKit {

struct FamilyTraits {
  int pageKind;          // 1 combination edit, 4 multi
  bool usesTrackGroups;  // the edit pages show 8 of 16 tracks at a time
  int columnCount;
  bool indicatorIsSwitch;
  int indicatorWidth;    // of the indicator skin, for centring it in a column
  bool columnsSelectable;
  int toneAdjustBase;
  std::array<int, 3> scaleIds;     // SCALE TYPE, SCALE KEY, RANDOM INTENSITY
  std::array<int, 5> arpIds;       // SWITCH, RUN A, RUN B, A PATTERN NO., B PATTERN NO.
  std::array<int, 7> insertIds;    // Effect Type, ON/OFF, -, then per column from index 3
  std::array<int, 6> masterIds;    // MFX1/MFX2 type, MFX1/MFX2 ON/OFF, chain on, direction
  const char* scaleCaption;
  std::array<int, 4> arpSubPages;  // layout records; the third types played notes
  int insertSubPage;
  std::array<int, 2> masterSubPages;  // before and after the two effect editors
};

const FamilyTraits& CombiFamily();
const FamilyTraits& MultiFamily();

// The first id of column c's timbre or track block.
constexpr int ColumnBase(int column) { return (column + 1) * 0x100; }
// Columns n and n + 8 share a place: one track group is shown at a time.
constexpr int ColumnX(int origin, int pitch, int column) { return origin + pitch * (column % 8); }
constexpr int ColumnGroup(int column) { return column / 8; }

// The insert-effect ids from this index on are per column (offsets from the column base).
constexpr int kInsertPerColumnFrom = 3;

// Tone adjust: the DESTINATION of slot k of column c; its value is the id + 1.
int ToneAdjustParamId(const FamilyTraits& family, int column, int slot);
// An entry of the insert-effect table for a column; -1 for an unused or unknown index.
int InsertParamId(const FamilyTraits& family, int index, int column);
// An entry of a plain id table; -1 outside it.
template <size_t N>
constexpr int TableId(const std::array<int, N>& table, int index) {
  return index >= 0 && index < static_cast<int>(N) ? table[static_cast<size_t>(index)] : -1;
}

}  // namespace PageKit
