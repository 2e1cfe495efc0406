#pragma once
// A page as data: one record per control with its kind, place, skin or style, parameter
// and label. Column pages give one table for a column and place it once per timbre or
// track; parameter numbers in such a table are offsets from the column's base id.
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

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

struct CtlPlan {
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
constexpr size_t Count(const CtlPlan (&)[N]) {
  return N;
}

// The parameter a plan binds for a column whose base is idBase; kUnbound when unbound.
constexpr int PlanParam(const CtlPlan& plan, int idBase) {
  return plan.param == kUnbound ? kUnbound : idBase + plan.param;
}
// The control id of a plan for a column.
constexpr int PlanControlId(const CtlPlan& plan, int idBase, int column) {
  if (plan.id != kIdOfParam) return plan.perColumnId ? plan.id + column : plan.id;
  const int param = PlanParam(plan, idBase);
  return param == kUnbound ? -1 : (param | plan.idOr);
}

// ---- Shorthands for the pages' tables ----------------------------------------------

// A bold title and a plain caption, 13 high.
constexpr CtlPlan Title(int x, int y, const char* text, int w = 100) {
  return {.kind = CtlKind::Label, .x = x, .y = y, .w = w, .h = 13, .text = text, .bold = true};
}
constexpr CtlPlan Caption(int x, int y, int w, const char* text) {
  return {.kind = CtlKind::Label, .x = x, .y = y, .w = w, .h = 13, .text = text};
}
constexpr CtlPlan Check(int x, int y, int param) { return {.kind = CtlKind::CheckBox, .x = x, .y = y, .param = param}; }
constexpr CtlPlan Dropdown(int x, int y, int style, int param) {
  return {.kind = CtlKind::Dropdown, .x = x, .y = y, .style = style, .param = param};
}
constexpr CtlPlan Field(int x, int y, int w, int param) {
  return {.kind = CtlKind::EditText, .x = x, .y = y, .w = w, .h = 13, .param = param};
}

// A row of a table: its caption and its control.
struct CaptionedRow {
  const char* text;
  CtlPlan control;
};
// Rows pitch apart from y, each its caption at x, w wide, then its control, which keeps
// its own x and takes the row's y.
template <size_t N>
constexpr std::array<CtlPlan, 2 * N> CaptionedRows(int x, int y, int w, const CaptionedRow (&rows)[N], int pitch = 22) {
  std::array<CtlPlan, 2 * N> out{};
  for (size_t k = 0; k < N; ++k) {
    const int rowY = y + pitch * static_cast<int>(k);
    out[2 * k] = Caption(x, rowY, w, rows[k].text);
    out[2 * k + 1] = rows[k].control;
    out[2 * k + 1].y = rowY;
  }
  return out;
}

template <typename T>
struct PlanCountOf : std::integral_constant<size_t, 1> {};
template <size_t N>
struct PlanCountOf<std::array<CtlPlan, N>> : std::integral_constant<size_t, N> {};

// One table from plans and tables of plans, in the order given.
template <typename... Parts>
constexpr auto Plans(const Parts&... parts) {
  std::array<CtlPlan, (PlanCountOf<Parts>::value + ...)> out{};
  size_t i = 0;
  const auto put = [&](const auto& part) {
    if constexpr (std::is_same_v<std::decay_t<decltype(part)>, CtlPlan>)
      out[i++] = part;
    else
      for (const CtlPlan& plan : part) out[i++] = plan;
  };
  (put(parts), ...);
  return out;
}

}  // namespace PageKit
