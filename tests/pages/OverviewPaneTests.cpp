// The overview panes under the Program play page, filled from the factory programs and
// refilled when the instrument selects another program.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "editor/layers/QEControlContainer.h"
#include "editor/pages/program/ProgOverview.h"
#include "editor/pages/kit/PageBuilder.h"
#include "editor/pages/program/ProgOverviewPanes.h"
#include "tests/pages/InstrumentFixture.h"
#include "tests/pages/PageFixture.h"
#include "ui/controls/CRWCtrlFilterGraph.h"

namespace PageTest {
namespace {

using namespace PageKit;

// Stands in for the main window layer: the panes, refilled on the notices that refill them.
class OverviewLayer : public QESynthLayer {
 public:
  using QESynthLayer::QESynthLayer;
  bool BuildLayers() override {
    BuildOverviewPanes(this);
    return QESynthLayer::BuildLayers();
  }
  // The main window deletes its controls at teardown; so does this stand-in.
  bool TearDownLayers() override {
    DestroyPageControls(this);
    return QESynthLayer::TearDownLayers();
  }
  void HandleCurSoundChanged(IRemoteSynth*, const uint8_t*) override { UpdateProgOverview(this); }
  void HandleDataChanged(IRemoteSynth*, int, const uint8_t*) override { UpdateProgOverview(this); }
  void HandleSectionChanged(ISection* section) override {
    QESynthLayer::HandleSectionChanged(section);
    UpdateProgOverview(this);
  }
};

std::string TextOf(QESynthLayer* layer, int id) {
  CUfwControl* control = layer->FindControl(id, 0);
  return control != nullptr && control->GetText() != nullptr ? static_cast<const char*>(control->GetText()) : "?";
}

// The first program of the factory data in each oscillator mode, as bank x 128 + number.
std::map<int, int> ProgramsByMode(IRemoteSynth* synth) {
  std::map<int, int> found;
  QESynthLayer probe(synth);
  for (int i = 0; i < 6 * 128 && found.size() < 3; ++i) {
    const uint8_t sound[2] = {static_cast<uint8_t>(i / 128), static_cast<uint8_t>(i % 128)};
    uint8_t out[2];
    synth->PutCurSound(out, sound);
    Ufw::MessageLoop::Current().PumpPending();
    found.emplace(probe.GetParamValue(3, 0x0001), i);
  }
  return found;
}

class OverviewPaneTest : public PageFixture {
 protected:
  void TearDown() override {
    if (layer) layer->Destroy();
    layer.reset();
    PageFixture::TearDown();
  }
  void Build() {
    layer = std::make_unique<OverviewLayer>(synth.get());
    ASSERT_TRUE(layer->Create(0, 0, 800, 520, editor.get()));
    layer->Show(false);
  }
  std::unique_ptr<OverviewLayer> layer;
};

TEST_F(OverviewPaneTest, PanesHoldTheirControlsAndShowPlaceholdersUntilTheFirstFill) {
  Build();
  EXPECT_EQ(layer->GetPanelCount(), 15);
  struct Where {
    int id, panel, x, y;
  };
  for (const Where& w : {Where{40, 0, 261 + 8, 343 + 22}, Where{43, 2, 397 + 56, 293 + 6},
                         Where{56, 7, 397 + 161, 407 + 6}, Where{67, 12, 673 + 8, 343 + 22},
                         Where{69, 13, 673 + 8, 389 + 43}}) {
    CUfwControl* control = layer->FindControl(w.id, 0);
    ASSERT_NE(control, nullptr) << w.id;
    EXPECT_EQ(control->GetRect().left, w.x) << w.id;
    EXPECT_EQ(control->GetRect().top, w.y) << w.id;
    const auto& inPanel = layer->GetPanel(w.panel)->GetControls();
    EXPECT_NE(std::find(inPanel.begin(), inPanel.end(), control), inPanel.end()) << w.id;
  }
  EXPECT_EQ(TextOf(layer.get(), 43), "Piano");
  EXPECT_EQ(TextOf(layer.get(), 67), "No Effect");
  synth->SetMode(kModeCombiEdit);
  UpdateProgOverview(layer.get());
  EXPECT_EQ(TextOf(layer.get(), 43), "Piano") << "nothing outside the program modes";
}

TEST_F(OverviewPaneTest, SingleDoubleAndDrumProgramsFillThePanesWithTheirValues) {
  synth->SetMode(kModeProgramEdit);
  const std::map<int, int> programs = ProgramsByMode(synth.get());
  ASSERT_TRUE(programs.count(0) && programs.count(2)) << "the factory data hold single and drum programs";
  Build();
  for (int mode : {0, 1, 2}) {
    // Without a double program among the factory's, the single one played as Double.
    const int program = programs.count(mode) ? programs.at(mode) : programs.at(0);
    const uint8_t sound[2] = {static_cast<uint8_t>(program / 128), static_cast<uint8_t>(program % 128)};
    uint8_t out[2];
    synth->PutCurSound(out, sound);
    if (layer->GetParamValue(3, 0x0001) != mode) layer->SetParamValue(3, 0x0001, mode);
    ASSERT_EQ(layer->GetParamValue(3, 0x0001), mode);
    UpdateProgOverview(layer.get());
    auto text = [&](int id) { return std::string(layer->GetParamText(3, id).Full()); };
    // A drum program's kit shows once.
    const std::string hi = mode == 2 ? "D:" : "H:", low = mode == 2 ? "" : "L:" + text(0x0206);
    EXPECT_EQ(TextOf(layer.get(), 40), "OSC MODE : " + text(0x0001));
    EXPECT_EQ(TextOf(layer.get(), 43), hi + text(0x0201)) << "mode " << mode;
    EXPECT_EQ(TextOf(layer.get(), 44), low) << "mode " << mode;
    EXPECT_EQ(TextOf(layer.get(), 45), text(0x0300));
    EXPECT_EQ(TextOf(layer.get(), 46), "(Freq:" + text(0x0302) + ")");
    EXPECT_EQ(TextOf(layer.get(), 51), "Lvl:" + text(0x0B00));
    EXPECT_EQ(TextOf(layer.get(), 67), text(0x1E00));
    EXPECT_EQ(TextOf(layer.get(), 68), text(0x2000));
    const int type = layer->GetParamValue(3, 0x0600);
    EXPECT_EQ(TextOf(layer.get(), 50), type == 0 ? std::string("LPF+RES") : text(0x0600));
    for (int id = 55; id <= 66; ++id) {
      if (id == 55 || id == 56) continue;
      EXPECT_EQ(layer->FindControl(id, 0)->IsEnabled(), mode == 1) << "mode " << mode << " id " << id;
    }
    auto* graph = dynamic_cast<CRWCtrlFilterGraph*>(layer->FindControl(53, 0));
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetHandleCount(), type == 0 ? 1 : 2);
    EnvelopePoint handle{};
    ASSERT_TRUE(graph->GetPoint(&handle, 0));
    EXPECT_EQ(handle.time, 2 * layer->GetParamValue(3, 0x0700));
  }
}

class OverviewInstrumentTest : public InstrumentFixture {
 protected:
  void DestroyPages() override {
    if (layer) layer->Destroy();
    layer.reset();
  }
  std::unique_ptr<OverviewLayer> layer;
};

TEST_F(OverviewInstrumentTest, AProgramChangeFromTheInstrumentRefillsThePanes) {
  synth->SetMode(kModeProgramPlay);
  layer = std::make_unique<OverviewLayer>(synth.get());
  ASSERT_TRUE(layer->Create(0, 0, 800, 520, editor.get()));
  layer->Show(false);
  auto tick = [&] { layer->Idle(16); };
  ASSERT_TRUE(PumpUntil([&] { return synth->GetMode() == kModeProgramPlay; }, tick));
  UpdateProgOverview(layer.get());
  // Another program whose first sample differs.
  const std::string before = TextOf(layer.get(), 43);
  uint8_t current[2];
  synth->GetCurSound(current);
  for (int number = 1; number < 16; ++number) {
    const int target = (current[1] + number) % 128;
    sim->SelectSound(current[0], target);
    ASSERT_TRUE(PumpUntil(
        [&] {
          uint8_t now[2];
          synth->GetCurSound(now);
          return now[1] == target;
        },
        tick));
    // The panes follow once the instrument's program has arrived.
    if (PumpUntil([&] { return TextOf(layer.get(), 43) != before; }, tick, 50)) {
      EXPECT_EQ(TextOf(layer.get(), 43).substr(2), std::string(layer->GetParamText(3, 0x0201).Full()));
      return;
    }
  }
  FAIL() << "no program change changed the panes";
}

}  // namespace
}  // namespace PageTest
