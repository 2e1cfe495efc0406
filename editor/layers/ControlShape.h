#pragma once
// How the layer framework treats a control, decided by its exact class: which parts of a
// parameter row it shows and how its reports become values.
class CUfwControl;

enum class ControlShape {
  Value,          // the value only
  TextAndValue,   // the converter's text, then the value
  TextSwitch,     // the converter's text, then the value; its press report writes nothing
  ValueBar,       // centre and sign from the row, text, value
  SlideSwitch,    // shows max - v and reports max - position
  SoundSelector,  // text with " : " after the number, value
  Dropdown,       // filled from the row, value
  Knob,           // label laid out from the row, text, value
  Switch,         // a press toggles between 0 and 1
  EnvelopeGraph,  // points through the page's envelope bindings
};

ControlShape ShapeOf(const CUfwControl* control);
