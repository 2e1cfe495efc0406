// The rules by control class, with the editor's real controls bound to the program edit
// section: what each shows of its row, and what each report writes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "synth/params/StringConverters.h"
#include "tests/layers/LayerFixture.h"
#include "ui/controls/CRWCtrlValueBar.h"
#include "ui/controls/CUfwCtrlSlideSwitch.h"
#include "ui/controls/CUfwCtrlSwitch.h"
#include "ui/controls/CUfwCtrlTextSwitch.h"
#include "ui/controls/QEControlCreater.h"
#include "ui/controls/QEDropdownList.h"
#include "ui/controls/QEKnob.h"

namespace LayerTest {
namespace {

constexpr ParamId kOscMode = 0x0001, kAssign = 0x0002, kHold = 0x0006;
constexpr ParamId kHiLevel = 0x0204, kEgIntensity = 0x0706, kPan = 0x1E02;

class ControlRulesTest : public SkinnedLayerFixture {
 protected:
  void SetUp() override {
    SkinnedLayerFixture::SetUp();
    prog = synth->GetSoundSection(kSectionProgEdit);
    page->SetSectionKind(kSectionProgEdit);
  }
  // On the page, shown, bound and refreshed with its enabled state.
  template <typename Control>
  std::unique_ptr<Control> Bind(Control* raw, ParamId id) {
    std::unique_ptr<Control> control(raw);
    EXPECT_TRUE(control->IsCreated());
    control->SetListener(page.get());
    control->Show(false);
    page->AddControl(control.get(), false);
    page->BindControl(control.get(), kSectionProgEdit, id);
    page->RefreshControl(control.get(), true);
    return control;
  }
  ParamDef Row(ParamId id) {
    ParamDef row{};
    EXPECT_TRUE(prog->GetParamInfoById(id, &row));
    return row;
  }
  std::string Text(ParamId id, int32_t v) { return std::string(Row(id).converter->ToText(v).Full()); }
  static std::string TextOf(CUfwControl* control) {
    const void* text = control->GetText();
    return text != nullptr ? static_cast<const char*>(text) : "<none>";
  }
  // The model's value, then its echo through the page's queue.
  void Put(ParamId id, int32_t v) {
    prog->SetValue(id, v);
    Settle();
  }

  ISoundSection* prog = nullptr;
  QEControlCreater creater{nullptr, 0, 0};
};

TEST_F(ControlRulesTest, EachClassShowsItsPartOfTheRow) {
  Put(kOscMode, 0);
  Put(kHold, 1);
  Put(kEgIntensity, -20);
  Put(kHiLevel, 90);
  Put(kAssign, 1);
  Put(kPan, 30);
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CUfwControl>()> make;
    int value;
    std::string text;  // "<none>": the class takes no text
    std::function<void(CUfwControl*)> more;
  };
  const auto nothing = [](CUfwControl*) {};
  const std::vector<Case> cases = {
      {"check box: value", [&] { return Bind<CUfwControl>(creater.CreateCheckBox(0, 0, kHold), kHold); }, 1, "<none>",
       nothing},
      {"slide switch: max - v",
       [&] { return Bind<CUfwControl>(creater.CreateSlideSwitch(0, 0, "Switch_OscillatorMode", 3, kOscMode), kOscMode); },
       2, "<none>", [](CUfwControl* c) { EXPECT_EQ(c->GetMax(), 2); }},
      {"horizontal slide switch: max - v",
       [&] {
         return Bind<CUfwControl>(creater.CreateHorizontalSlideSwitch(0, 0, "Switch_Multi_TrackShift", 2, kHold), kHold);
       },
       0, "<none>", nothing},
      {"signed value bar: text, centre from the default, symmetric",
       [&] { return Bind<CUfwControl>(creater.CreateHorizontalValueBar96(0, 0, 0, 100, 0, kEgIntensity), kEgIntensity); },
       -20, Text(kEgIntensity, -20),
       [&](CUfwControl* c) {
         auto* bar = static_cast<CRWCtrlHorizontalValueBar*>(c);
         EXPECT_EQ(bar->GetCentre(), Row(kEgIntensity).defaultValue);
         EXPECT_TRUE(bar->IsSymmetric());
         EXPECT_EQ(bar->GetMin(), -99);
       }},
      {"unsigned value bar",
       [&] { return Bind<CUfwControl>(creater.CreateHorizontalValueBar96(0, 0, -5, 5, 0, kHiLevel), kHiLevel); }, 90,
       Text(kHiLevel, 90),
       [](CUfwControl* c) {
         EXPECT_FALSE(static_cast<CRWCtrlHorizontalValueBar*>(c)->IsSymmetric());
         EXPECT_EQ(static_cast<CRWCtrlHorizontalValueBar*>(c)->GetCentre(), 0);
       }},
      {"text switch: text",
       [&] {
         return Bind<CUfwControl>(creater.CreateTextSwitch(0, 0, "Switch_Blue_106X17", 2, 0xFF000000, kAssign, 1), kAssign);
       },
       1, Text(kAssign, 1), nothing},
      {"drop-down list: filled from the row, value",
       [&] { return Bind<CUfwControl>(creater.CreateDropdownList(0, 0, 2, kAssign), kAssign); }, 1, "",
       [&](CUfwControl* c) {
         auto* list = static_cast<QEDropdownList*>(c);
         ASSERT_EQ(list->GetItemCount(), 2);
         std::string item;
         EXPECT_TRUE(list->GetItemText(&item, 0));
         EXPECT_EQ(item, Text(kAssign, 0));
         EXPECT_EQ(list->GetCurrentIndex(), 1);
       }},
      {"knob: label laid out from the row",
       [&] { return Bind<CUfwControl>(creater.CreateKnob(0, 0, 0, 127, 0, 0, 8, kPan), kPan); }, 30, Text(kPan, 30),
       [&](CUfwControl* c) {
         auto* knob = static_cast<QEKnob*>(c);
         const int chars = static_cast<int>(std::max(Text(kPan, 0).size(), Text(kPan, 126).size()));
         EXPECT_EQ(knob->GetLabelChars(), chars);
         EXPECT_EQ(knob->GetLabelX(), (24 - 6 * chars) / 2 + 7);
         EXPECT_EQ(knob->GetLabelY(), 15);
         EXPECT_EQ(knob->GetOriginalValue(), 64);
         EXPECT_EQ(knob->GetLabelFont(), CFontTable::Instance()->FindFont("FontGeneva9ForControls"));
       }},
  };
  for (const Case& c : cases) {
    auto control = c.make();
    EXPECT_EQ(control->GetValue(), c.value) << c.name;
    EXPECT_EQ(TextOf(control.get()), c.text) << c.name;
    c.more(control.get());
    page->RemoveControl(control.get());
  }
}

TEST_F(ControlRulesTest, AKnobWithLongTextsTakesTheNarrowFontAndAFixedRowNoLabel) {
  // A row whose texts are longer than four characters, and one of a single value.
  ParamDef wide{}, fixed{};
  const ParamId wideId = FindRow(
      prog,
      [&](const ParamDef& r) {
        return r.converter != nullptr && r.converterKind != kConvText && r.maxValue > r.minValue &&
               std::string(r.converter->ToText(r.minValue).Full()).size() > 4;
      },
      &wide);
  const ParamId fixedId = FindRow(
      prog, [](const ParamDef& r) { return r.converter != nullptr && r.converterKind != kConvText && r.maxValue == r.minValue; },
      &fixed);
  ASSERT_NE(wideId, -1);
  auto knob = Bind(creater.CreateKnob(0, 0, 0, 127, 0, 0, 3, wideId), wideId);
  const int chars = static_cast<int>(std::max(std::string(wide.converter->ToText(wide.minValue).Full()).size(),
                                              std::string(wide.converter->ToText(wide.maxValue - 1).Full()).size()));
  EXPECT_EQ(knob->GetLabelChars(), chars);
  EXPECT_EQ(knob->GetLabelFont(), CFontTable::Instance()->FindFont("TextW4H9"));
  if (fixedId != -1) {
    auto single = Bind(creater.CreateKnob(0, 0, 0, 127, 0, 0, 3, fixedId), fixedId);
    EXPECT_EQ(single->GetLabelChars(), 0);
  }
}

TEST_F(ControlRulesTest, ACheckBoxToggleSurvivesItsReleaseBeforeTheEcho) {
  Put(kHold, 0);
  auto box = Bind(creater.CreateCheckBox(40, 40, kHold), kHold);
  const struct {
    int report;
    int32_t written;
  } reports[] = {
      {static_cast<int>(CUfwCtrlSwitch::kPressed | 0), 1},  // press while showing 0
      {0, 1},                                               // its release, before the echo
      {static_cast<int>(CUfwCtrlSwitch::kPressed | 1), 0},  // press while showing 1
      {1, 0},
  };
  for (const auto& r : reports) {
    page->OnControlValueChanged(box.get(), r.report);
    EXPECT_EQ(prog->GetValue(kHold), r.written) << std::hex << r.report;
  }
  // Real clicks: each one toggles, and the box follows at the next idle.
  Settle();
  ASSERT_EQ(box->GetValue(), 0);
  for (const int expected : {1, 0, 1}) {
    Click(45, 45);
    EXPECT_EQ(prog->GetValue(kHold), expected);
    Settle();
    EXPECT_EQ(box->GetValue(), expected);
  }
}

TEST_F(ControlRulesTest, SlideSwitchesWriteTheMirroredPositionAndTextSwitchPressesWriteNothing) {
  Put(kOscMode, 1);
  auto slide = Bind(creater.CreateSlideSwitch(0, 0, "Switch_OscillatorMode", 3, kOscMode), kOscMode);
  for (const auto& [position, written] : {std::pair{2, 0}, std::pair{0, 2}, std::pair{1, 1}}) {
    page->OnControlValueChanged(slide.get(), position);
    EXPECT_EQ(prog->GetValue(kOscMode), written) << position;
  }
  Put(kAssign, 0);
  auto text = Bind(creater.CreateTextSwitch(0, 0, "Switch_Blue_106X17", 2, 0xFF000000, kAssign, 1), kAssign);
  page->OnControlValueChanged(text.get(), static_cast<int>(CUfwCtrlSwitch::kPressed | 0));
  EXPECT_EQ(prog->GetValue(kAssign), 0);
  page->OnControlValueChanged(text.get(), 1);
  EXPECT_EQ(prog->GetValue(kAssign), 1);
}

TEST_F(ControlRulesTest, AListHoldsEveryValueOfItsRowFromTheRowsMinimumAndWritesTheChosenOne) {
  // A row that starts below zero ("OFF" before the controller numbers).
  ParamDef row{};
  ISection* owner = nullptr;
  ParamId id = -1;
  int kind = -1;
  for (const auto& [k, section] : {std::pair{kSectionGlobal, synth->GetGlobalSection()},
                                   std::pair{kSectionExtControl, static_cast<ISection*>(synth->GetExtControlSection())}}) {
    if (id != -1 || section == nullptr) continue;
    id = FindRow(
        section,
        [](const ParamDef& r) { return r.converter != nullptr && r.minValue < 0 && r.flags == 0; }, &row);
    owner = section, kind = k;
  }
  ASSERT_NE(id, -1);
  page->SetSectionKind(kind);
  std::unique_ptr<QEDropdownList> list(creater.CreateDropdownList(0, 0, 2, id));
  list->SetListener(page.get());
  page->AddControl(list.get(), false);
  page->BindControl(list.get(), kind, id);
  // Binding fills the list at once, before any refresh.
  ASSERT_EQ(list->GetItemCount(), row.maxValue - row.minValue + 1);
  EXPECT_EQ(list->GetMin(), row.minValue);
  for (int32_t v = row.minValue; v <= row.maxValue; ++v) {
    std::string item;
    EXPECT_TRUE(list->GetItemText(&item, v - row.minValue));
    EXPECT_EQ(item, std::string(row.converter->ToText(v).Full())) << v;
  }
  owner->SetValue(id, row.minValue);
  page->RefreshControl(list.get(), true);
  EXPECT_EQ(list->GetValue(), row.minValue);
  EXPECT_EQ(list->GetCurrentIndex(), 0);
  // The list reports the value it chose, which goes into the model as it is.
  page->OnControlValueChanged(list.get(), row.maxValue);
  EXPECT_EQ(owner->GetValue(id), row.maxValue);
  // A row without converter leaves the list empty with the row's range.
  ParamDef bare = row;
  bare.converter = nullptr;
  page->FillDropdown(list.get(), bare);
  EXPECT_EQ(list->GetItemCount(), 0);
  EXPECT_EQ(list->GetMin(), row.minValue);
}

}  // namespace
}  // namespace LayerTest
