#pragma once
// What a bound control of a page must show of its row: the value (slide switches count
// from the other end), the enabled state, and the row's text in the control's own form.
#include <gtest/gtest.h>

#include <string>

#include "editor/layers/QESynthLayer.h"
#include "synth/sections/ISection.h"
#include "ui/controls/CUfwCtrlSlideSwitch.h"
#include "ui/controls/QEDropdownList.h"
#include "ui/controls/QEKnob.h"
#include "ui/controls/QESoundSelector.h"

namespace PageTest {

inline std::string TextOf(CUfwControl* control) {
  const void* text = control->GetText();
  return text != nullptr ? static_cast<const char*>(text) : "";
}

// False (checking nothing) for a control that is not bound.
inline bool ExpectShowsItsRow(QESynthLayer* page, CUfwControl* control) {
  using namespace Q27Q0;
  const ParamBinding binding = page->FindBinding(control);
  if (binding.section == nullptr) return false;
  ParamDef row{};
  EXPECT_TRUE(binding.section->GetParamInfoById(binding.id, &row)) << std::hex << binding.id;
  const int v = binding.section->GetValue(binding.id);
  const bool slide = dynamic_cast<CUfwCtrlSlideSwitch*>(control) != nullptr;
  EXPECT_EQ(control->GetValue(), slide ? row.maxValue - v : v) << std::hex << binding.id;
  EXPECT_EQ(control->IsEnabled(), (row.flags & (kParamReadOnly | kParamReadOnly2)) == 0) << std::hex << binding.id;
  std::string text(binding.section->GetValueText(binding.id).Full());
  if (auto* list = dynamic_cast<QEDropdownList*>(control)) {
    // A list of every value of the row shows the entry its value names.
    EXPECT_EQ(list->GetItemCount(), row.maxValue - row.minValue + 1) << std::hex << binding.id;
    std::string entry;
    EXPECT_TRUE(list->GetItemText(&entry, list->GetCurrentIndex())) << std::hex << binding.id;
    EXPECT_EQ(entry, text) << std::hex << binding.id;
    return true;
  }
  if (control->GetText() == nullptr) return true;
  if (dynamic_cast<QESoundSelector*>(control) != nullptr && text.find(':') != std::string::npos)
    text.replace(text.find(':'), 1, " : ");
  // A knob shows its text only while it has a label.
  if (dynamic_cast<QEKnob*>(control) == nullptr || !TextOf(control).empty()) {
    EXPECT_EQ(TextOf(control), text) << std::hex << binding.id;
  }
  return true;
}

}  // namespace PageTest
