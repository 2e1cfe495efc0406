#pragma once
// How a child of a page-layout record becomes a control: its keyword's kind number and the
// control-factory call with its arguments, or none. Pure data; the page builder makes the
// call.
#include "ui/resources/LayoutElement.h"

// Kind numbers of the layout keywords.
enum LayoutKind {
  kLayoutKindUnknown = -1,
  kLayoutKindText = 0,
  kLayoutKindCheckBox = 11,
  kLayoutKindEditText = 12,
  kLayoutKindPopupMenu = 13,
  kLayoutKindValueBar = 14,
};

// The kind number of a keyword ("text" 0, "checkbox" 11, "edittext" 12, "popupmenu" 13,
// "valuebar" 14); -1 for any other text or null.
int LayoutKeywordKind(const char* keyword);

// Which factory call a child of a layout record asks for.
enum class LayoutControlCall {
  None,                // unknown keyword, unknown text font, or a list width with no style
  Title,               // CreateLabel bold, left, top
  Label,               // CreateLabel plain, left, vertically centred
  CheckBox,            // CreateCheckBox (x, y, id)
  EditTextAuto,        // CreateEditTextAuto (x, y, w, h, id)
  DropdownList,        // CreateDropdownList (x, y, style, id)
  HorizontalValueBar,  // CreateHorizontalValueBar (x, y, w, min, max, centre, id)
};

struct LayoutControlChoice {
  LayoutControlCall call = LayoutControlCall::None;
  int x = 0, y = 0, w = 0, h = 0;
  const char* text = "";             // the label's text
  int dropdownStyle = -1;            // DropdownList only
  int min = 0, max = 0, centre = 0;  // HorizontalValueBar only: a provisional range the
                                     // binding replaces with the parameter's own
  int id = -1;                       // the control id: the bound parameter, -1 for texts
};

// The drop-down style of a list width: 6 for 31, 2 for 96, 0 for 154; -1 for any other.
int LayoutDropdownStyle(int width);

LayoutControlChoice ChooseLayoutControl(const LayoutElement& element);
