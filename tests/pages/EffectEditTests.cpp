// The effect editor: one row per parameter of the effect type, rebuilt when the type
// changes or an audition ends, empty without an effect sub-section, and safe to rebuild
// while input is being delivered to its controls.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "editor/pages/kit/EffectEditLayer.h"
#include "editor/pages/kit/EffectRowLayout.h"
#include "editor/pages/kit/PageBlocks.h"
#include "tests/pages/InstrumentFixture.h"
#include "tests/pages/PageFixture.h"
#include "ui/core/CUfwMouse.h"
#include "ui/core/CUfwUiLock.h"

namespace PageTest {
namespace {

using namespace PageKit;

constexpr ParamId kInsertType = 0x1E00;

class EffectEditTest : public PageFixture {
 protected:
  void TearDown() override {
    if (fx) fx->Destroy();
    fx.reset();
    PageFixture::TearDown();
  }
  EffectEditLayer* Make(int kind, int index) {
    fx = std::make_unique<EffectEditLayer>(synth.get(), kind, index);
    EXPECT_TRUE(fx->Init(editor.get()));
    fx->Show(false);
    fx->RequestRebuild();
    fx->Idle(16);
    return fx.get();
  }
  // The synth's notices reach the editor page, which handles its queue and paints.
  void SettleEditor() {
    Ufw::MessageLoop& loop = Ufw::MessageLoop::Current();
    loop.PumpUntil(loop.NowMs() + 5);
    fx->Idle(16);
  }
  void SetInsertType(int type) {
    ISection* prog = fx->ResolveSection(3, kInsertType);
    ASSERT_NE(prog, nullptr);
    prog->SetValue(kInsertType, type);
  }
  // The effect sub-section's rows as the editor lays them out.
  std::vector<EffectItem> Expected() {
    std::vector<EffectRow> rows;
    ISection* effect = fx->GetEffectSection();
    for (int32_t i = 0; effect != nullptr && i < effect->GetParamCount(); ++i) {
      ParamDef def{};
      if (effect->GetParamInfo(i, &def)) rows.push_back(EffectRowOf(def, effect->GetParamId(i)));
    }
    return LayoutEffectRows(rows);
  }
  // Every control the layout asks for stands where it says and shows its row.
  void ExpectRowsShown(const char* what) {
    int labels = 0, controls = 0;
    for (const EffectItem& item : Expected()) {
      if (item.id == -1) {
        ++labels;
        continue;
      }
      ++controls;
      CUfwControl* control = fx->FindControl(item.id, 0);
      ASSERT_NE(control, nullptr) << what << ": 0x" << std::hex << item.id;
      EXPECT_EQ(control->GetRect().left, item.x) << what;
      EXPECT_EQ(control->GetRect().top, item.y) << what;
      EXPECT_EQ(fx->FindBinding(control).id, item.id) << what;
      EXPECT_EQ(fx->FindBinding(control).section, fx->GetEffectSection()) << what;
      EXPECT_EQ(control->GetValue(), fx->GetEffectSection()->GetValue(item.id)) << what;
    }
    EXPECT_GT(labels, 0) << what;
    EXPECT_EQ(static_cast<int>(fx->GetBindingCount()), controls) << what;
  }
  std::unique_ptr<EffectEditLayer> fx;
};

TEST_F(EffectEditTest, ATypeChangeRebuildsTheRowsOfTheNewType) {
  Make(3, 0);
  ExpectRowsShown("the program's insert effect");
  // One type of each category of the effect list, and both ends.
  for (int type : {1, 8, 16, 32, 41, 42, 49, 52, 58, 89, 0}) {
    SetInsertType(type);
    SettleEditor();
    EXPECT_FALSE(fx->IsRebuildRequested()) << "rebuilt at the paint after the notice";
    ExpectRowsShown(("type " + std::to_string(type)).c_str());
  }
}

TEST_F(EffectEditTest, AnEndedAuditionRebuildsAndAPlaySectionLeavesThePageEmpty) {
  Make(3, 1);
  EXPECT_FALSE(fx->IsRebuildRequested());
  fx->OnAuditionState(synth.get(), true);
  EXPECT_FALSE(fx->IsRebuildRequested());
  fx->OnAuditionState(synth.get(), false);
  EXPECT_TRUE(fx->IsRebuildRequested());
  fx->Idle(16);
  EXPECT_FALSE(fx->IsRebuildRequested());
  ExpectRowsShown("master effect 1");

  fx->Destroy();
  Make(2, 0);
  EXPECT_EQ(fx->GetEffectSection(), nullptr);
  EXPECT_EQ(fx->GetControlCount(), 0);
  std::vector<int> ids;
  fx->GetUtilityMenuIds(&ids);
  EXPECT_TRUE(ids.empty());
}

TEST_F(EffectEditTest, RebuildingWhileInputIsDeliveredNeverReachesADeletedControl) {
  Make(3, 0);
  SetInsertType(16);
  SettleEditor();
  // A value bar and a check box or header to aim at, from the layout.
  std::vector<EffectItem> targets;
  for (const EffectItem& item : Expected())
    if (item.kind == EffectItem::kValueBar || item.kind == EffectItem::kCheckBox) targets.push_back(item);
  ASSERT_FALSE(targets.empty());

  std::atomic<bool> stop{false};
  std::atomic<int> rebuilds{0};
  CUfwUiLock* lock = editor->GetUiLock();
  ASSERT_NE(lock, nullptr);
  // The repaint thread: a rebuild at every tick, under the editor's UI lock as its idle is.
  std::thread repaint([&] {
    while (!stop.load()) {
      {
        CUfwUiAutoLock hold(*lock);
        fx->RequestRebuild();
        fx->Idle(16);
      }
      rebuilds.fetch_add(1);
      std::this_thread::yield();
    }
  });
  // The window thread: presses, drags and releases on the rows' controls, and arrow keys
  // to whatever holds the key focus.
  // As long as it takes for many rebuilds to fall between the events.
  for (int i = 0; rebuilds.load() < 200 && i < 1000000; ++i) {
    const EffectItem& t = targets[static_cast<size_t>(i) % targets.size()];
    const int x = t.x + 4, y = t.y + 4;
    Mouse(Ufw::NativeEventType::LButtonDown, x, y);
    Mouse(Ufw::NativeEventType::MouseMove, x + 10, y);
    native->Inject(native->KeyEvent(Ufw::NativeEventType::KeyDown, 0x27));
    Mouse(Ufw::NativeEventType::MouseMove, x + 20, y + 1);
    Mouse(Ufw::NativeEventType::LButtonUp, x + 20, y + 1);
  }
  stop.store(true);
  repaint.join();
  EXPECT_GE(rebuilds.load(), 200);
  CUfwMouse* mouse = CUfwMouse::Instance();
  ASSERT_NE(mouse, nullptr);
  // Whatever holds the capture now is a control of the page as it stands.
  if (auto* holder = dynamic_cast<CUfwControl*>(mouse->GetCaptureHolder())) {
    EXPECT_TRUE(fx->HasControl(holder));
  }
  // The last edits' notices reach the page; a last rebuild shows the model as it is.
  SettleEditor();
  fx->RequestRebuild();
  fx->Idle(16);
  ExpectRowsShown("after the storm");
}

}  // namespace
}  // namespace PageTest

namespace PageTest {
namespace {

using namespace PageKit;

bool HasParamChange(const std::vector<TestSupport::Bytes>& received) {
  for (const TestSupport::Bytes& m : received)
    if (m.size() > 5 && m[0] == 0xF0 && m[4] == 0x41) return true;
  return false;
}

// The program's insert effect: its row (on/off and type) on a page, its editor below.
class EffectInstrumentTest : public InstrumentFixture {
 protected:
  void DestroyPages() override {
    if (fx) fx->Destroy();
    if (row) row->Destroy();
    fx.reset();
    row.reset();
  }
  std::unique_ptr<EditTabPageLayerBase> row;
  std::unique_ptr<EffectEditLayer> fx;
};

TEST_F(EffectInstrumentTest, ChangingTheTypeRebuildsTheRowsAndEditingARowIsSent) {
  synth->SetMode(kModeProgramEdit);
  row = std::make_unique<EditTabPageLayerBase>(synth.get(), 3);
  ASSERT_TRUE(row->Create(0, 0, 300, 80, editor.get()));
  PageBuilder builder(row.get(), nullptr);
  const EffectRowControls controls = AddEffectRow(builder, 20, 26, 0x1E01, 0x1E00);
  fx = std::make_unique<EffectEditLayer>(synth.get(), 3, 0);
  ASSERT_TRUE(fx->Init(editor.get()));
  fx->Show(false);
  fx->RequestRebuild();
  fx->Idle(16);
  auto tick = [&] {
    row->Idle(16);
    fx->Idle(16);
  };

  for (int type : {16, 41}) {
    sim->ClearReceived();
    row->OnControlValueChanged(controls.type, type);
    EXPECT_TRUE(sim->WaitFor(HasParamChange)) << "no parameter change for type " << type;
    // The editor shows the new type's rows at its paint after the notice.
    ISection* effect = fx->GetEffectSection();
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(PumpUntil(
        [&] {
          if (fx->IsRebuildRequested()) return false;
          for (int32_t i = 0; i < effect->GetParamCount(); ++i) {
            ParamDef def{};
            if (effect->GetParamInfo(i, &def) && (def.converterKind == 2 || def.converterKind == 4) &&
                fx->FindControl(effect->GetParamId(i), 0) == nullptr)
              return false;
          }
          return true;
        },
        tick))
        << "type " << type;
  }

  // Edit the first bar of the type's rows: the instrument hears the change.
  ISection* effect = fx->GetEffectSection();
  CUfwControl* bar = nullptr;
  ParamDef def{};
  for (int32_t i = 0; i < effect->GetParamCount() && bar == nullptr; ++i)
    if (effect->GetParamInfo(i, &def) && def.converterKind == 2 && def.maxValue > def.minValue)
      bar = fx->FindControl(effect->GetParamId(i), 0);
  ASSERT_NE(bar, nullptr);
  const ParamId id = fx->FindBinding(bar).id;
  const int32_t target = effect->GetValue(id) == def.maxValue ? def.minValue : def.maxValue;
  sim->ClearReceived();
  fx->OnControlValueChanged(bar, target);
  EXPECT_EQ(effect->GetValue(id), target);
  EXPECT_TRUE(sim->WaitFor(HasParamChange));
  ASSERT_TRUE(PumpUntil([&] { return bar->GetValue() == target; }, tick));
}

}  // namespace
}  // namespace PageTest
