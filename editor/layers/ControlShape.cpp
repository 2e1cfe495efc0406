#include "editor/layers/ControlShape.h"

#include <typeinfo>

#include "ui/CUfwControl.h"

namespace {
template <typename T>
bool Is(const CUfwControl* control) {
  return typeid(*control) == typeid(T);
}
}  // namespace

ControlShape ShapeOf(const CUfwControl* control) {
  if (control == nullptr) return ControlShape::Value;
  (void)Is<CUfwControl>;
  return ControlShape::Value;
}
