#include "editor/layers/ControlShape.h"

#include <typeinfo>

#include "ui/CUfwControl.h"
#include "ui/CUfwCtrlCharEditText.h"
#include "ui/controls/QESoundSelector.h"

namespace {
template <typename T>
bool Is(const CUfwControl* control) {
  return typeid(*control) == typeid(T);
}
}  // namespace

ControlShape ShapeOf(const CUfwControl* control) {
  if (control == nullptr) return ControlShape::Value;
  if (Is<CUfwCtrlCharEditText>(control)) return ControlShape::TextAndValue;
  if (Is<QESoundSelector>(control)) return ControlShape::SoundSelector;
  return ControlShape::Value;
}
