// Pages built from the layout table: every record against the factory data, the telling
// record in full, the elements left out, and two pages of one record.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

#include "editor/layers/CTabPageLayer.h"
#include "synth/params/StringConverters.h"
#include "tests/layers/LayerFixture.h"
#include "ui/resources/CLayoutTable.h"
#include "ui/core/CUfwBmp.h"
#include "ui/controls/CUfwCtrlCharEditText.h"
#include "ui/resources/LayoutElement.h"
#include "ui/controls/CRWCtrlValueBar.h"
#include "ui/controls/CUfwCtrlSwitch.h"
#include "ui/controls/QEControlCreater.h"
#include "ui/controls/QEDropdownList.h"
#include "ui/controls/QEStaticText.h"

namespace LayerTest {
namespace {

// The section kind of the pages that use each record: the program edit and effect pages,
// then the combination and multi arpeggiator and effect pages.
int KindOf(int code) {
  if (code <= 0x042A) return kSectionProgEdit;
  if (code <= 0x0432) return kSectionCombiEdit;
  return kSectionMulti;
}

// Joystick and octave-key variants that no page uses.
const std::set<int> kUnusedRecords = {0x040B, 0x040D, 0x040F, 0x0411, 0x042E, 0x0436};

std::string TextOf(CUfwControl* control) {
  const void* text = control->GetText();
  return text != nullptr ? static_cast<const char*>(text) : "<none>";
}

class LayoutPageTest : public SkinnedLayerFixture {
 protected:
  void SetUp() override {
    SkinnedLayerFixture::SetUp();
    ASSERT_TRUE(CLayoutTable::Acquire());
    subTab = CBitmapCache::Instance()->GetBitmap(CTabPageLayer::kDefaultLayoutSkin);
    ASSERT_NE(subTab, nullptr);
  }
  void TearDown() override {
    CLayoutTable::Release();
    SkinnedLayerFixture::TearDown();
  }
  std::unique_ptr<CTabPageLayer> Build(const LayoutElement* record, int kind, const char* skin = "") {
    auto built = std::make_unique<CTabPageLayer>(synth.get(), "");
    built->SetSectionKind(kind);
    EXPECT_TRUE(built->BuildFromLayout(record, editor.get(), skin));
    return built;
  }
  CUfwBmp* subTab = nullptr;
};

// What a bound control shows of its parameter, as the class of the control takes it.
void ExpectShowsItsParameter(CUfwControl* control, ISection* section, ParamId id, const std::string& where) {
  ParamDef row{};
  ASSERT_TRUE(section->GetParamInfoById(id, &row)) << where;
  const int32_t v = section->GetValue(id);
  EXPECT_EQ(control->GetValue(), v) << where;
  EXPECT_EQ(control->GetMin(), row.minValue) << where;
  // A list answers its entry count as its maximum.
  if (typeid(*control) != typeid(QEDropdownList)) {
    EXPECT_EQ(control->GetMax(), row.maxValue) << where;
  }
  EXPECT_EQ(control->IsEnabled(), (row.flags & 3) == 0) << where;
  const std::string text(row.converter->ToText(v).Full());
  if (typeid(*control) == typeid(CRWCtrlHorizontalValueBar)) {
    EXPECT_EQ(TextOf(control), text) << where;
    EXPECT_EQ(static_cast<CRWCtrlHorizontalValueBar*>(control)->GetCentre(), row.defaultValue) << where;
  } else if (typeid(*control) == typeid(QEDropdownList)) {
    auto* list = static_cast<QEDropdownList*>(control);
    EXPECT_EQ(list->GetItemCount(), row.maxValue - row.minValue + 1) << where;
    EXPECT_EQ(list->GetCurrentIndex(), v - row.minValue) << where;
  } else if (typeid(*control) == typeid(CUfwCtrlCharEditText)) {
    const std::string shown = TextOf(control);
    EXPECT_FALSE(shown.empty()) << where;
    EXPECT_EQ(text.rfind(shown, 0), 0u) << where << ": \"" << shown << "\" of \"" << text << "\"";
  }
}

TEST_F(LayoutPageTest, EveryRecordBuildsBoundControlsShowingTheFactoryValuesBeforeItIsShown) {
  const auto pages = CLayoutTable::Pages();
  ASSERT_EQ(pages.size(), 53u);
  std::map<std::string, int> made;  // by class, over all records
  for (const LayoutElement& record : pages) {
    const int kind = KindOf(record.code);
    auto built = Build(&record, kind);
    const std::string name = "record " + std::to_string(record.code);
    EXPECT_EQ(built->GetWidth(), subTab->GetWidth()) << name;
    EXPECT_EQ(built->GetBackground(), subTab) << name;
    EXPECT_FALSE(built->IsVisible()) << name;
    // Every child of the table gives a control.
    EXPECT_EQ(built->GetControlCount(), record.childCount) << name;
    for (int i = 0; i < built->GetControlCount(); ++i) {
      CUfwControl* control = built->GetControl(i);
      ++made[typeid(*control).name()];
      EXPECT_EQ(control->GetListener(), built.get()) << name;
      EXPECT_TRUE(control->IsVisible()) << name;
    }
    for (int i = 0; i < record.childCount; ++i) {
      const LayoutElement& child = record.children[i];
      if (child.paramId == -1) continue;
      const std::string where = name + " id " + std::to_string(child.paramId);
      CUfwControl* control = built->FindControl(child.paramId, 0);
      ASSERT_NE(control, nullptr) << where;
      ISection* section = built->ResolveSection(kind, child.paramId);
      if (section == nullptr) {
        // Only the records no page uses name parameters the model lacks.
        EXPECT_EQ(kUnusedRecords.count(record.code), 1u) << where;
        EXPECT_EQ(built->FindBinding(control).section, nullptr) << where;
        continue;
      }
      EXPECT_EQ(built->FindBinding(control).section, section) << where;
      EXPECT_EQ(built->FindBinding(control).id, child.paramId) << where;
      ExpectShowsItsParameter(control, section, child.paramId, where);
    }
  }
  // The table's totals, as controls.
  EXPECT_EQ(made[typeid(QEStaticText).name()], 106 + 518);
  EXPECT_EQ(made[typeid(CRWCtrlHorizontalValueBar).name()], 201);
  EXPECT_EQ(made[typeid(CUfwCtrlCharEditText).name()], 92);
  EXPECT_EQ(made[typeid(CUfwCtrlSwitch).name()], 43);
  EXPECT_EQ(made[typeid(QEDropdownList).name()], 182);
}

TEST_F(LayoutPageTest, TheVoiceAssignRecordBuildsItsTextsAndItsEightControls) {
  auto built = Build(CLayoutTable::Instance()->FindLayer(0x0400), kSectionProgEdit);
  int titles = 0, labels = 0;
  for (int i = 0; i < built->GetControlCount(); ++i) {
    auto* text = dynamic_cast<QEStaticText*>(built->GetControl(i));
    if (text == nullptr) continue;
    EXPECT_EQ(text->GetId(), -1);
    (text->GetTextColor() == QEControlCreater::kBoldLabelGrey ? titles : labels)++;
  }
  EXPECT_EQ(titles, 2);
  EXPECT_EQ(labels, 8);
  const struct {
    ParamId id;
    const std::type_info& type;
    int x, width;
  } controls[] = {
      {0x06, typeid(CUfwCtrlSwitch), 15, 13},
      {0x05, typeid(CUfwCtrlSwitch), 15, 13},
      {0x03, typeid(CUfwCtrlSwitch), 15, 13},
      {0x02, typeid(QEDropdownList), 80, 96},
      {0x04, typeid(QEDropdownList), 80, 96},
      {0x09, typeid(QEDropdownList), 272, 154},
      {0x0A, typeid(QEDropdownList), 272, 96},
      {0x0B, typeid(QEDropdownList), 272, 96},
  };
  for (const auto& c : controls) {
    CUfwControl* control = built->FindControl(c.id, 0);
    ASSERT_NE(control, nullptr) << c.id;
    EXPECT_EQ(typeid(*control), c.type) << c.id;
    EXPECT_EQ(control->GetRect().left, c.x) << c.id;
    EXPECT_EQ(control->GetRect().right - control->GetRect().left, c.width) << c.id;
    EXPECT_EQ(built->FindBinding(control).id, c.id);
  }
  EXPECT_EQ(built->GetBindingCount(), 8u);
}

TEST_F(LayoutPageTest, ElementsWithoutAControlAreLeftOutAndAMissingSkinLeavesTheRecordsSize) {
  const LayoutElement children[] = {
      {"popupmenu", "", "", 1027, 0x02, 80, 35, 97, 13, 0, nullptr},        // no list style of that width
      {"text", "Odd", "FontUnknown", 1026, -1, 10, 10, 60, 13, 0, nullptr},  // no text style of that font
      {"slider", "", "", 1030, 0x04, 80, 57, 96, 13, 0, nullptr},           // no such keyword
      {"checkbox", "", "", 1028, 0x06, 15, 57, 13, 13, 0, nullptr},
  };
  const LayoutElement record{"Layer", "", "", 0x0500, -1, 0, 0, 559, 230, 4, children};
  auto built = Build(&record, kSectionProgEdit, "NoSuchSkin");
  EXPECT_EQ(built->GetWidth(), 559);
  EXPECT_EQ(built->GetHeight(), 230);
  EXPECT_EQ(built->GetBackground(), nullptr);
  EXPECT_EQ(built->GetControlCount(), 1);
  EXPECT_EQ(built->GetBindingCount(), 1u);
  EXPECT_EQ(built->FindControl(0x02, 0), nullptr);
  // No record at all: an empty page of the skin.
  auto empty = Build(nullptr, kSectionProgEdit);
  EXPECT_EQ(empty->GetWidth(), subTab->GetWidth());
  EXPECT_EQ(empty->GetControlCount(), 0);
}

TEST_F(LayoutPageTest, OneRecordOnTwoPagesGivesTwoIndependentBoundSets) {
  const LayoutElement* record = CLayoutTable::Instance()->FindLayer(0x0400);
  auto edit = Build(record, kSectionProgEdit);
  auto play = Build(record, kSectionProgPlay);
  ISection* editSection = edit->ResolveSection(kSectionProgEdit, 0x06);
  ISection* playSection = play->ResolveSection(kSectionProgPlay, 0x06);
  ASSERT_NE(editSection, nullptr);
  ASSERT_NE(playSection, nullptr);
  EXPECT_NE(editSection, playSection);
  CUfwControl* a = edit->FindControl(0x06, 0);
  CUfwControl* b = play->FindControl(0x06, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(edit->FindBinding(a).section, editSection);
  EXPECT_EQ(play->FindBinding(b).section, playSection);
  // A press on the edit page's box writes the edit section only.
  const int32_t before = playSection->GetValue(0x06);
  editSection->SetValue(0x06, 0);
  Settle();
  edit->OnControlValueChanged(a, static_cast<int>(CUfwCtrlSwitch::kPressed | 0));
  EXPECT_EQ(editSection->GetValue(0x06), 1);
  EXPECT_EQ(playSection->GetValue(0x06), before);
}

}  // namespace
}  // namespace LayerTest
