// Binding controls to parameters: what resolves, what a control shows, what it writes, and
// how notices of the model reach the bound controls.
#include <gtest/gtest.h>

#include "synth/params/StringConverters.h"
#include "tests/layers/LayerFixture.h"

namespace LayerTest {
namespace {

using BindingTest = LayerFixture;

bool Numeric(const ParamDef& r) {
  return r.converterKind != kConvText && r.converterKind != kConvNone && r.converter != nullptr &&
         (r.flags & 3) == 0 && r.maxValue - r.minValue >= 2 && (r.flags & kParamAlias) == 0;
}

TEST_F(BindingTest, KindFiveAndUnknownIdsStayUnbound) {
  auto a = Place(1), b = Place(2), c = Place(3);
  page->BindControl(a.get(), kSectionNone, 0x0001);
  page->BindControl(b.get(), kSectionGlobal, 0x7FFF);  // no such global row
  page->BindControl(c.get(), 42, 0x0001);
  for (auto* control : {a.get(), b.get(), c.get()}) {
    EXPECT_EQ(page->FindBinding(control).section, nullptr);
    EXPECT_EQ(page->FindBinding(control).id, -1);
  }
  EXPECT_EQ(page->GetBindingCount(), 0u);
  EXPECT_EQ(page->ResolveSection(kSectionSetup, 0x7FFF), nullptr);
  EXPECT_EQ(page->GetParamValue(kSectionNone, 1), -1);
  EXPECT_EQ(page->SetParamValue(kSectionNone, 1, 3), 0);
  EXPECT_TRUE(page->GetParamText(kSectionNone, 1).IsEmpty());
}

TEST_F(BindingTest, ABoundControlShowsTheModelAndWritesItsReports) {
  ISection* global = synth->GetGlobalSection();
  ParamDef row{};
  const ParamId id = FindRow(global, Numeric, &row);
  ASSERT_NE(id, -1);
  auto control = Place(id);
  page->BindControl(control.get(), kSectionGlobal, id);
  page->RefreshControl(control.get(), true);
  EXPECT_EQ(control->GetValue(), global->GetValue(id));
  EXPECT_EQ(control->GetMin(), row.minValue);
  EXPECT_EQ(control->GetMax(), row.maxValue);
  EXPECT_TRUE(control->IsEnabled());

  // The report goes into the model; the echo comes back through the queue.
  const int32_t target = global->GetValue(id) == row.minValue ? row.minValue + 1 : row.minValue;
  page->OnControlValueChanged(control.get(), target);
  EXPECT_EQ(global->GetValue(id), target);
  control->SetValue(-1000, false);
  const int before = page->boundChanges;
  Settle();
  EXPECT_EQ(control->GetValue(), target);
  EXPECT_GT(page->boundChanges, before);

  // A typed text goes through the row's converter.
  const std::string text(row.converter->ToText(row.minValue).Full());
  page->OnControlTextChanged(control.get(), text.c_str());
  EXPECT_EQ(global->GetValue(id), row.minValue);
  // Losing the key focus puts the model's value back.
  control->SetValue(-1000, false);
  page->OnControlKeyFocusKilled(control.get());
  EXPECT_EQ(control->GetValue(), row.minValue);
  // An unbound control writes nothing.
  auto loose = Place(0x7FFF);
  page->OnControlValueChanged(loose.get(), row.maxValue);
  EXPECT_EQ(global->GetValue(id), row.minValue);
}

TEST_F(BindingTest, ReadOnlyRowsDisableTheirControlOnARefreshWithEnableState) {
  ISoundSection* prog = synth->GetSoundSection(kSectionProgEdit);
  ParamDef row{};
  const ParamId readOnly = FindRow(prog, [](const ParamDef& r) { return (r.flags & 3) != 0; }, &row);
  ASSERT_NE(readOnly, -1);
  auto control = Place(readOnly);
  control->Enable(false);
  page->BindControl(control.get(), kSectionProgEdit, readOnly);
  page->RefreshControl(control.get(), false);
  EXPECT_TRUE(control->IsEnabled());
  page->RefreshControl(control.get(), true);
  EXPECT_FALSE(control->IsEnabled());
  // Value changes leave the state alone.
  page->HandleParamChanged(page->FindBinding(control.get()).section, readOnly);
  EXPECT_FALSE(control->IsEnabled());
}

TEST_F(BindingTest, ATextRowSetsTheControlsTextAndTakesTypedText) {
  ISoundSection* prog = synth->GetSoundSection(kSectionProgEdit);
  auto control = Place(0xFF00);
  page->BindControl(control.get(), kSectionProgEdit, 0xFF00);
  page->OnControlTextChanged(control.get(), "Layer Test");
  EXPECT_EQ(std::string(prog->GetValueText(0xFF00).Full()).rfind("Layer Test", 0), 0u);
  EXPECT_EQ(std::string(page->GetParamText(kSectionProgEdit, 0xFF00).Full()).rfind("Layer Test", 0), 0u);
}

TEST_F(BindingTest, NoticesReachOnlyTheControlsBoundToThatParameter) {
  ISection* global = synth->GetGlobalSection();
  ParamDef row{};
  const ParamId id = FindRow(global, Numeric, &row);
  const ParamId other =
      FindRow(global, [&](const ParamDef& r) { return Numeric(r) && r.id != row.id; }, nullptr);
  ASSERT_NE(other, -1);
  auto a = Place(id, 0), b = Place(id, 1), c = Place(other);
  page->BindControl(a.get(), kSectionGlobal, id);
  page->BindControl(b.get(), kSectionGlobal, id);
  page->BindControl(c.get(), kSectionGlobal, other);
  for (auto* control : {a.get(), b.get(), c.get()}) control->SetValue(-1000, false);
  page->HandleParamChanged(global, id);
  EXPECT_EQ(a->GetValue(), global->GetValue(id));
  EXPECT_EQ(b->GetValue(), global->GetValue(id));
  EXPECT_EQ(c->GetValue(), -1000);
  // A control removed from the page is left alone.
  page->RemoveControl(b.get());
  b->SetValue(-1000, false);
  page->RefreshAllControls(false);
  EXPECT_EQ(b->GetValue(), -1000);
  EXPECT_EQ(c->GetValue(), global->GetValue(other));
}

TEST_F(BindingTest, UnbindingOneControlKeepsTheOthersOfTheSameSectionListening) {
  ISection* global = synth->GetGlobalSection();
  ParamDef row{};
  const ParamId id = FindRow(global, Numeric, &row);
  const ParamId other =
      FindRow(global, [&](const ParamDef& r) { return Numeric(r) && r.id != row.id; }, nullptr);
  auto a = Place(id), b = Place(other);
  page->BindControl(a.get(), kSectionGlobal, id);
  page->BindControl(b.get(), kSectionGlobal, other);
  page->UnbindControl(b.get());
  EXPECT_EQ(page->FindBinding(b.get()).section, nullptr);
  const int32_t target = global->GetValue(id) == row.minValue ? row.minValue + 1 : row.minValue;
  global->SetValue(id, target);
  Settle();
  EXPECT_EQ(a->GetValue(), target);
  // Rebinding moves the control; a target that resolves to nothing keeps the old binding.
  page->RebindControl(a.get(), kSectionGlobal, other);
  EXPECT_EQ(page->FindBinding(a.get()).id, other);
  page->RebindControl(a.get(), kSectionGlobal, 0x7FFF);
  EXPECT_EQ(page->FindBinding(a.get()).id, other);
}

TEST_F(BindingTest, AHiddenPageQueuesNothingAndCatchesUpAndRepaintsWhenShown) {
  ISection* global = synth->GetGlobalSection();
  const ParamId id = FindRow(global, Numeric, nullptr);
  auto a = Place(id);
  page->BindControl(a.get(), kSectionGlobal, id);
  page->Hide(false);
  page->OnSectionChanged(global);
  page->OnSectionChanged(global);
  page->OnParamChanged(global, id);
  EXPECT_EQ(page->GetQueuedEventCount(), 0u);
  page->Idle(16);
  EXPECT_FALSE(page->IsDirty());
  a->SetValue(-1000, false);
  page->Show(false);
  EXPECT_EQ(a->GetValue(), global->GetValue(id));
  EXPECT_EQ(page->GetQueuedEventCount(), 2u) << "the whole-section notice and the parameter's it held";
  const int paints = page->paints;
  page->Idle(16);
  EXPECT_EQ(page->paints, paints + 1);
  // Visible: the change refreshes at once and repaints at the next idle.
  a->SetValue(-1000, false);
  page->OnSectionChanged(global);
  page->Idle(16);
  EXPECT_EQ(a->GetValue(), global->GetValue(id));
  EXPECT_EQ(page->paints, paints + 2);
}

TEST_F(BindingTest, TeardownLeavesTheSynthAndEverySection) {
  ISection* global = synth->GetGlobalSection();
  const ParamId id = FindRow(global, Numeric, nullptr);
  auto a = Place(id);
  page->BindControl(a.get(), kSectionGlobal, id);
  EXPECT_TRUE(page->AddSectionSink(kSectionProgEdit, 0xFF00));
  page->Destroy();
  EXPECT_EQ(page->GetBindingCount(), 0u);
  // Nobody hears of changes any more: nothing is queued.
  global->SetValue(id, global->GetValue(id) == 0 ? 1 : 0);
  synth->GetSoundSection(kSectionProgEdit)->SetValueText(0xFF00, "Gone");
  Ufw::MessageLoop::Current().PumpUntil(Ufw::MessageLoop::Current().NowMs() + 5);
  EXPECT_EQ(page->GetQueuedEventCount(), 0u);
}

}  // namespace
}  // namespace LayerTest
