#pragma once
// One record of the static page-layout table: a page ("Layer") or one of its children.
struct LayoutElement {
  const char* kind;      // "Layer" for a page; "text", "checkbox", "edittext", "popupmenu", "valuebar"
  const char* text;      // label of a "text" element
  const char* fontName;  // font of a "text" element
  int code;              // page code, or the child's control code
  int paramId;           // parameter bound to a child control; -1 for none
  int x, y, w, h;
  int childCount;        // page records only
  const LayoutElement* children;
};
