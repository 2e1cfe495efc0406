// The kit's tables as data: every bound plan names an existing row of its section for
// every column it is placed in, and the builder turns plans into controls with the ids,
// places, bindings and panel memberships the tables give.
#include <gtest/gtest.h>

#include <string>

#include "editor/layers/QEControlContainer.h"
#include "editor/pages/kit/FamilyTraits.h"
#include "editor/pages/kit/PageBlocks.h"
#include "synth/image/SynthMode.h"
#include "synth/params/StringConverters.h"
#include "tests/layers/LayerFixture.h"
#include "ui/controls/CUfwCtrlCharEditText.h"
#include "ui/resources/CBitmapCache.h"
#include "ui/resources/CFontTable.h"
#include "ui/core/CUfwMouse.h"

namespace PageKit {
namespace {

using LayerTest::LayerFixture;
using Q27Q0::ISection;

class KitTest : public LayerFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CBitmapCache::Acquire());
    ASSERT_TRUE(CFontTable::Acquire());
    LayerFixture::SetUp();
  }
  void TearDown() override {
    if (page) DestroyPageControls(page.get());
    LayerFixture::TearDown();
    CFontTable::Release();
    CBitmapCache::Release();
  }
  // The section holding id in the given kind, when the id is one of its rows.
  ISection* RowSection(int kind, int id) {
    ISection* section = page->ResolveSection(kind, id);
    return section != nullptr && section->GetParamIndex(id) != -1 ? section : nullptr;
  }
};

struct TableCase {
  const char* name;
  std::span<const CtlPlan> plans;
  int kind;
  std::vector<int> bases;
};

std::vector<int> Bases(int count, int first, int step) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(first + step * i);
  return out;
}

TEST_F(KitTest, EveryBoundPlanNamesARowOfItsSectionInEveryColumn) {
  const TableCase cases[] = {
      {"combination play column", CombiPlayColumn(), 0, Bases(8, 0, 0x100)},
      {"multi play column", MultiPlayColumn(), 4, Bases(16, 0x100, 0x100)},
      {"combination tone adjust column", ToneAdjustColumn(CombiFamily()), 1, Bases(8, 0x100, 0x100)},
      {"multi tone adjust column", ToneAdjustColumn(MultiFamily()), 4, Bases(16, 0x100, 0x100)},
      {"program play arpeggiator", ArpSettingsBlock(), 2, {0x0200}},
      {"combination play arpeggiators", ArpSettingsBlock(), 0, {0x0900, 0x0A00}},
  };
  for (const TableCase& c : cases) {
    for (int base : c.bases) {
      for (const CtlPlan& plan : c.plans) {
        const int id = PlanParam(plan, base);
        if (id == kUnbound) continue;
        EXPECT_NE(RowSection(c.kind, id), nullptr) << c.name << ": 0x" << std::hex << id;
      }
    }
  }
}

TEST_F(KitTest, FamilyIdTablesNameRowsOfTheirSections) {
  for (const FamilyTraits* family : {&CombiFamily(), &MultiFamily()}) {
    const int kind = family->pageKind;
    std::vector<int> ids(family->arpIds.begin(), family->arpIds.end());
    ids.insert(ids.end(), family->masterIds.begin(), family->masterIds.end());
    ids.insert(ids.end(), family->scaleIds.begin(), family->scaleIds.end());
    for (int c = 0; c < family->columnCount; ++c) {
      for (int k = 0; k < 6; ++k) {
        ids.push_back(ToneAdjustParamId(*family, c, k));
        ids.push_back(ToneAdjustParamId(*family, c, k) + 1);
      }
      for (int index = 0; index < 7; ++index)
        if (InsertParamId(*family, index, c) != -1) ids.push_back(InsertParamId(*family, index, c));
    }
    for (int id : ids) EXPECT_NE(RowSection(kind, id), nullptr) << "kind " << kind << ": 0x" << std::hex << id;
  }
  struct IdCase {
    const FamilyTraits* family;
    int column, slot, id;
  };
  for (const IdCase& c : {IdCase{&CombiFamily(), 3, 5, 0x150A}, IdCase{&MultiFamily(), 15, 0, 0x3A00},
                          IdCase{&CombiFamily(), 8, 0, -1}, IdCase{&MultiFamily(), 0, 6, -1}})
    EXPECT_EQ(ToneAdjustParamId(*c.family, c.column, c.slot), c.id);
  EXPECT_EQ(InsertParamId(CombiFamily(), 3, 2), 0x0328);
  EXPECT_EQ(InsertParamId(MultiFamily(), 0, 2), 0x2500);
  EXPECT_EQ(InsertParamId(MultiFamily(), 2, 2), -1);
  EXPECT_EQ(InsertParamId(MultiFamily(), 6, 15), 0x102A);
  EXPECT_EQ(InsertParamId(CombiFamily(), 6, 8), -1);
}

TEST_F(KitTest, ColumnsGetTheirIdsPlacesBindingsAndPanels) {
  struct FamilyCase {
    int kind, columns, firstBase, panelHeight;
    std::span<const CtlPlan> plans;
    const char* skin;
  };
  for (const FamilyCase& f : {FamilyCase{0, 8, 0, 253, CombiPlayColumn(), "Container_CombiPlay_Timbre"},
                              FamilyCase{4, 16, 0x100, 202, MultiPlayColumn(), "Container_MultiPlay_Track"}}) {
    DestroyPageControls(page.get());
    page->SetSectionKind(f.kind);
    PageBuilder builder(page.get(), nullptr);
    std::vector<QEControlContainer*> panels;
    for (int c = 0; c < f.columns; ++c) {
      const int row = c / 8;
      QEControlContainer* panel = builder.AddPanel(f.skin, ColumnX(4, 71, c), 4 + 203 * row, 0, 0, f.kind == 4);
      panels.push_back(panel);
      const PageBuilder inside = builder.Inside(panel);
      const int base = f.firstBase + 0x100 * c;
      // Only the indicator enters the panel.
      inside.Add(f.plans[0], base, c, panel);
      for (size_t i = 1; i < f.plans.size(); ++i) inside.Add(f.plans[i], base, c);
    }
    for (int c = 0; c < f.columns; ++c) {
      const QEControlContainer* panel = panels[static_cast<size_t>(c)];
      EXPECT_EQ(panel->GetHeight(), f.panelHeight);
      EXPECT_EQ(panel->GetX(), 4 + 71 * (c % 8));
      ASSERT_EQ(panel->GetControls().size(), 1u);
      EXPECT_EQ(panel->GetControls()[0]->GetRect().left, panel->GetX() + f.plans[0].x);
      const int base = f.firstBase + 0x100 * c;
      for (const CtlPlan& plan : f.plans) {
        const int id = PlanControlId(plan, base, c);
        if (id == -1 || plan.kind == CtlKind::Label) continue;
        CUfwControl* control = page->FindControl(id, 0);
        ASSERT_NE(control, nullptr) << "column " << c << " id 0x" << std::hex << id;
        // An edit field sits 2 pixels inside its skin.
        const int inset = plan.kind == CtlKind::EditText ? 2 : 0;
        EXPECT_EQ(control->GetRect().left, panel->GetX() + plan.x + inset) << std::hex << id;
        EXPECT_EQ(control->GetRect().top, panel->GetY() + plan.y + inset) << std::hex << id;
        EXPECT_EQ(page->FindBinding(control).id, PlanParam(plan, base)) << std::hex << id;
      }
    }
  }
  // The volume's bar and field show the same row.
  CUfwControl* bar = page->FindControl(0x0102, 0);
  CUfwControl* field = page->FindControl(0x0102 | 0x10000, 0);
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(bar->GetValue(), synth->GetSoundSection(Q27Q0::kModeMulti)->GetValue(0x0102));
  EXPECT_EQ(field->GetValue(), bar->GetValue());
}

TEST_F(KitTest, SharedBlocksLandWhereTheirPageWantsThem) {
  page->SetSectionKind(2);
  PageBuilder builder(page.get(), nullptr);
  const std::vector<CUfwControl*> block = AddArpSettingsBlock(builder, 379, 43, 0x0200);
  ASSERT_EQ(block.size(), ArpSettingsBlock().size());
  struct Where {
    int param, x, y;
  };
  // The program play page's check boxes.
  for (const Where& w : {Where{0x0206, 380, 116}, Where{0x0207, 380, 135}, Where{0x0208, 452, 116},
                         Where{0x0209, 452, 135}}) {
    CUfwControl* box = page->FindControl(w.param, 0);
    ASSERT_NE(box, nullptr) << std::hex << w.param;
    EXPECT_EQ(box->GetRect().left, w.x);
    EXPECT_EQ(box->GetRect().top, w.y);
    EXPECT_EQ(page->FindBinding(box).id, w.param);
  }
  // Lists to the right of their labels, rows 22 apart.
  for (size_t i = 0; i < ArpSettingsBlock().size(); ++i) {
    const CtlPlan& plan = ArpSettingsBlock()[i];
    if (plan.kind == CtlKind::Dropdown) {
      EXPECT_EQ(plan.x, 52);
      EXPECT_EQ(plan.y % 22, 0);
      EXPECT_EQ(plan.style, plan.y == 0 ? 1 : 2);
    }
  }

  DestroyPageControls(page.get());
  page->SetSectionKind(3);
  const EffectRowControls row = AddEffectRow(builder, 20, 26, 0x1E01, 0x1E00);
  ASSERT_NE(row.panel, nullptr);
  EXPECT_EQ(row.panel->GetWidth(), 221);
  EXPECT_EQ(row.panel->GetHeight(), 29);
  ASSERT_EQ(row.panel->GetControls().size(), 2u);
  EXPECT_EQ(row.onOff->GetRect().left, 22);
  EXPECT_EQ(row.onOff->GetRect().top, 28);
  EXPECT_EQ(row.type->GetRect().left, 59);
  EXPECT_EQ(page->FindBinding(row.onOff).id, 0x1E01);
  EXPECT_EQ(page->FindBinding(row.type).id, 0x1E00);
  EXPECT_EQ(page->FindControl(0x1E00, 0), row.type);
}

TEST_F(KitTest, APlayedNoteIsTypedIntoTheFirstFieldBeingEdited) {
  page->SetSectionKind(3);
  PageBuilder builder(page.get(), nullptr);
  auto* top = dynamic_cast<CUfwCtrlCharEditText*>(
      builder.Add({.kind = CtlKind::EditText, .x = 114, .y = 272, .w = 40, .h = 13, .param = 0x1D0A}));
  auto* velocity = dynamic_cast<CUfwCtrlCharEditText*>(
      builder.Add({.kind = CtlKind::EditText, .x = 114, .y = 294, .w = 40, .h = 13, .param = 0x1D0C}));
  auto* gate = dynamic_cast<CUfwCtrlCharEditText*>(
      builder.Add({.kind = CtlKind::EditText, .x = 114, .y = 316, .w = 40, .h = 13, .param = 0x1D03}));
  ASSERT_TRUE(top && velocity && gate);
  NoteTyping typing;
  typing.AddNote(0x1D0A);
  typing.AddVelocity(0x1D0C);
  Q27Q0::ISection* section = page->ResolveSection(3, 0x1D0A);
  ASSERT_NE(section, nullptr);
  const int32_t stored = section->GetValue(0x1D0A);
  Q27Q0::ParamDef row{};
  ASSERT_TRUE(page->GetParamRange(&row, 3, 0x1D0A));
  const std::string note60(row.converter->ToText(60).Full());
  auto text = [](CUfwCtrlCharEditText* f) { return std::string(static_cast<const char*>(f->GetText())); };

  EXPECT_FALSE(TypeNoteIntoField(page.get(), typing, 0x90, 60, 100)) << "no field is being edited";
  ASSERT_TRUE(velocity->StartEditing(nullptr));
  ASSERT_TRUE(top->StartEditing(nullptr));
  EXPECT_FALSE(TypeNoteIntoField(page.get(), typing, 0x80, 60, 100)) << "a note-off types nothing";
  EXPECT_TRUE(TypeNoteIntoField(page.get(), typing, 0x93, 60, 100));
  EXPECT_EQ(text(top), note60) << "the first field in control order";
  EXPECT_NE(text(velocity), "100");
  EXPECT_EQ(section->GetValue(0x1D0A), stored) << "nothing stored before the entry is confirmed";

  DestroyPageControls(page.get());
  EXPECT_EQ(page->GetBindingCount(), 0u);
  velocity = dynamic_cast<CUfwCtrlCharEditText*>(
      builder.Add({.kind = CtlKind::EditText, .x = 114, .y = 294, .w = 40, .h = 13, .param = 0x1D0C}));
  gate = dynamic_cast<CUfwCtrlCharEditText*>(
      builder.Add({.kind = CtlKind::EditText, .x = 114, .y = 316, .w = 40, .h = 13, .param = 0x1D03}));
  ASSERT_TRUE(gate->StartEditing(nullptr));
  EXPECT_FALSE(TypeNoteIntoField(page.get(), typing, 0x90, 60, 0)) << "a field that takes no notes";
  DestroyPageControls(page.get());
  velocity = dynamic_cast<CUfwCtrlCharEditText*>(
      builder.Add({.kind = CtlKind::EditText, .x = 114, .y = 294, .w = 40, .h = 13, .param = 0x1D0C}));
  ASSERT_TRUE(velocity->StartEditing(nullptr));
  EXPECT_TRUE(TypeNoteIntoField(page.get(), typing, 0x90, 60, 0));
  ASSERT_TRUE(page->GetParamRange(&row, 3, 0x1D0C));
  EXPECT_EQ(text(velocity), std::string(row.converter->ToText(0).Full()));
}

TEST_F(KitTest, DestroyingThePageControlsGivesUpCaptureFocusAndEditing) {
  page->SetSectionKind(3);
  PageBuilder builder(page.get(), nullptr);
  auto* field = dynamic_cast<CUfwCtrlCharEditText*>(
      builder.Add({.kind = CtlKind::EditText, .x = 10, .y = 10, .w = 40, .h = 13, .param = 0x1D03}));
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(field->StartEditing(nullptr));
  CUfwMouse* mouse = CUfwMouse::Instance();
  ASSERT_NE(mouse, nullptr);
  mouse->SetCapture(field, editor.get());
  ASSERT_EQ(mouse->GetCaptureHolder(), field);
  DestroyPageControls(page.get());
  EXPECT_EQ(mouse->GetCaptureHolder(), nullptr);
  EXPECT_EQ(page->GetControlCount(), 0);
  EXPECT_EQ(page->GetBindingCount(), 0u);
}

}  // namespace
}  // namespace PageKit
