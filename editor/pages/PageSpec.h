#pragma once
// A page as data: one record per control with its kind, place, skin or style, parameter
// and label. Column pages give one table for a column and place it once per timbre or
// track; parameter numbers in such a table are offsets from the column's base id.
#include <cstddef>
#include <cstdint>

namespace PageKit {

enum class CtlKind : uint8_t {
  Label,          // text, w x h, bold, align
  Switch,         // skin, states
  CheckBox,       // the check box skin of the control factory
  CheckBoxSwitch,
  SlideSwitch,    // skin, states (positions)
  EditText,       // w x h, chars
  Knob,           // min, max, centre, chars (label characters)
  VerticalBar,    // min, max, centre; skin and skin2 (bar, back) or the default skins
  HorizontalBar,  // w, min, max, centre
  Dropdown,       // style
  SoundSelector,  // style = browser kind, size
  MiniSelector,
  Indicator,      // number = column; switch style on Multi pages
  ZoneBar,
  EnvelopeGraph,  // style = graph type
  FilterGraph,
};

// The parameter of a control that is not bound.
constexpr int kUnbound = -1;
// The control's id is its parameter id (with idOr added).
constexpr int kIdOfParam = INT32_MIN;

struct CtlSpec {
  CtlKind kind;
  int x = 0, y = 0;
  int w = 0, h = 0;
  const char* skin = nullptr;   // switches, bars
  int style = 0;                // states, drop-down style, browser kind, graph type
  int param = kUnbound;         // parameter id or offset from the column base
  int id = kIdOfParam;          // an explicit control id (plus the column with perColumnId)
  int idOr = 0;                 // bits set in an id taken from the parameter
  const char* text = nullptr;   // labels
  bool bold = false;
  int align = 0;                // labels: 0 left, 1 centred
  int min = 0, max = 0, centre = 0;
  int chars = 0;                // edit fields and knob labels
  int size = 0;                 // sound selectors: 0 small, 1 large
  const char* skin2 = nullptr;  // the back skin of a vertical bar
  bool perColumnId = false;
};

template <size_t N>
constexpr size_t Count(const CtlSpec (&)[N]) {
  return N;
}

// The parameter a spec binds for a column whose base is idBase; kUnbound when unbound.
constexpr int SpecParam(const CtlSpec& spec, int idBase) {
  return spec.param == kUnbound ? kUnbound : idBase + spec.param;
}
// The control id of a spec for a column.
constexpr int SpecControlId(const CtlSpec& spec, int idBase, int column) {
  if (spec.id != kIdOfParam) return spec.perColumnId ? spec.id + column : spec.id;
  const int param = SpecParam(spec, idBase);
  return param == kUnbound ? -1 : (param | spec.idOr);
}

}  // namespace PageKit
