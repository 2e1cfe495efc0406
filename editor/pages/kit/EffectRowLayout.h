#pragma once
// Where the effect editor puts the label and the control of each parameter row of an
// effect type: columns 186 pixels apart from x 8, rows 20 apart from y 8, a header row
// that is a single line feed starting the next column.
#include <cstdint>
#include <string>
#include <vector>

namespace Q27Q0 {
struct ParamDef;
}

namespace PageKit {

struct EffectRow {
  std::string name, unit;
  int converterKind;  // 0 header, 1 string, 2 continuous, 3 enumeration, 4 on/off
  int id;
  int minValue, maxValue, defaultValue;
};
EffectRow EffectRowOf(const Q27Q0::ParamDef& def, int id);

struct EffectItem {
  enum Kind : int { kLabel, kHeader, kValueBar, kDropdown, kCheckBox };
  Kind kind;
  int x, y, width, height;
  std::string text;  // labels
  int id;            // controls: the row's parameter id; labels -1
  int minValue, maxValue, centre;
  bool operator==(const EffectItem&) const = default;
};

constexpr int kEffectDropdownStyle = 2;  // "DropdownList_96X13"
constexpr int kEffectBarWidth = 96;

std::vector<EffectItem> LayoutEffectRows(const std::vector<EffectRow>& rows);

}  // namespace PageKit
