#include "ui/resources/LayoutControlChoice.h"

#include <cstring>
#include <map>
#include <string>

namespace {

constexpr const char* kTitleFont = "FontHelvB11_Shadow";
constexpr const char* kLabelFont = "FontGeneva10";

bool Same(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

}  // namespace

int LayoutKeywordKind(const char* keyword) {
  // Built on the first lookup and kept for the life of the process; a function-local static
  // so that two threads asking first cannot race.
  static const std::map<std::string, int> kKeywords = {
      {"text", kLayoutKindText},         {"checkbox", kLayoutKindCheckBox},
      {"edittext", kLayoutKindEditText}, {"popupmenu", kLayoutKindPopupMenu},
      {"valuebar", kLayoutKindValueBar},
  };
  if (!keyword) return kLayoutKindUnknown;
  const auto it = kKeywords.find(keyword);
  return it == kKeywords.end() ? kLayoutKindUnknown : it->second;
}

int LayoutDropdownStyle(int width) {
  switch (width) {
    case 31:
      return 6;
    case 96:
      return 2;
    case 154:
      return 0;
    default:
      return -1;
  }
}

LayoutControlChoice ChooseLayoutControl(const LayoutElement& element) {
  LayoutControlChoice choice;
  choice.x = element.x;
  choice.y = element.y;
  choice.w = element.w;
  choice.h = element.h;
  choice.id = element.paramId;
  switch (LayoutKeywordKind(element.kind)) {
    case kLayoutKindText:
      choice.text = element.text ? element.text : "";
      choice.id = -1;
      if (Same(element.fontName, kTitleFont))
        choice.call = LayoutControlCall::Title;
      else if (Same(element.fontName, kLabelFont))
        choice.call = LayoutControlCall::Label;
      break;
    case kLayoutKindCheckBox:
      choice.call = LayoutControlCall::CheckBox;
      break;
    case kLayoutKindEditText:
      choice.call = LayoutControlCall::EditTextAuto;
      break;
    case kLayoutKindPopupMenu:
      choice.dropdownStyle = LayoutDropdownStyle(element.w);
      if (choice.dropdownStyle >= 0) choice.call = LayoutControlCall::DropdownList;
      break;
    case kLayoutKindValueBar:
      choice.call = LayoutControlCall::HorizontalValueBar;
      choice.max = 100;
      break;
    default:
      break;
  }
  return choice;
}
