#include "editor/layers/ControlShape.h"

#include <typeinfo>

#include "ui/core/CUfwControl.h"
#include "ui/controls/CUfwCtrlCharEditText.h"
#include "ui/controls/CRWCtrlEnvelopeGraph.h"
#include "ui/controls/CRWCtrlValueBar.h"
#include "ui/controls/CUfwCtrlSlideSwitch.h"
#include "ui/controls/CUfwCtrlSwitch.h"
#include "ui/controls/CUfwCtrlTextSwitch.h"
#include "ui/controls/QEDropdownList.h"
#include "ui/controls/QEKnob.h"
#include "ui/controls/QESoundSelector.h"

namespace {
// The exact class decides: a class derived from one of these keeps the plain rules unless
// it is named here itself.
template <typename T>
bool Is(const CUfwControl* control) {
  return typeid(*control) == typeid(T);
}
}  // namespace

ControlShape ShapeOf(const CUfwControl* control) {
  if (control == nullptr) return ControlShape::Value;
  if (Is<CUfwCtrlCharEditText>(control)) return ControlShape::TextAndValue;
  if (Is<CUfwCtrlTextSwitch>(control)) return ControlShape::TextSwitch;
  if (Is<CRWCtrlHorizontalValueBar>(control)) return ControlShape::ValueBar;
  if (Is<CUfwCtrlSlideSwitch>(control) || Is<CUfwCtrlHorizontalSlideSwitch>(control))
    return ControlShape::SlideSwitch;
  if (Is<QESoundSelector>(control)) return ControlShape::SoundSelector;
  if (Is<QEDropdownList>(control)) return ControlShape::Dropdown;
  if (Is<QEKnob>(control)) return ControlShape::Knob;
  if (Is<CUfwCtrlSwitch>(control)) return ControlShape::Switch;
  if (Is<CRWCtrlEnvelopeGraph>(control)) return ControlShape::EnvelopeGraph;
  return ControlShape::Value;
}
