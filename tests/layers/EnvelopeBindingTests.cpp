// Envelope graphs tied to the level and time parameters of their points: the scale both
// ways, the sustain point pulling the next one along, points without parameters, and
// the proxies' life on the page.
#include <gtest/gtest.h>

#include <memory>

#include "editor/layers/EnvelopeGraphBinding.h"
#include "tests/layers/LayerFixture.h"
#include "ui/controls/CRWCtrlEnvelopeGraph.h"
#include "ui/controls/QEControlCreater.h"

namespace LayerTest {
namespace {

using Ids = EnvelopeGraphBinding::PointIds;

// The first filter EG (bipolar levels) and the first amp EG (levels from 0).
const Ids kFilterLevels{0x0900, 0x0902, 0x0904, 0x0906, -1, 0x0908};
const Ids kFilterTimes{-1, 0x0901, 0x0903, 0x0905, 0x0907, -1};
const Ids kAmpLevels{0x0C00, 0x0C02, 0x0C04, 0x0C06, -1, -1};
const Ids kAmpTimes{-1, 0x0C01, -1, 0x0C05, 0x0C07, -1};

class EnvelopeBindingTest : public SkinnedLayerFixture {
 protected:
  void SetUp() override {
    SkinnedLayerFixture::SetUp();
    prog = synth->GetSoundSection(kSectionProgEdit);
    page->SetSectionKind(kSectionProgEdit);
  }
  // A graph of the type on the page, tied to the ids.
  CRWCtrlEnvelopeGraph* Graph(int type, const Ids& levels, const Ids& times) {
    graphs.emplace_back(creater.CreateEnvelopeGraph(0, 0, type, 50));
    CRWCtrlEnvelopeGraph* graph = graphs.back().get();
    EXPECT_TRUE(graph->IsCreated());
    graph->SetListener(page.get());
    page->AddControl(graph, false);
    page->AddEnvelopeBinding(new EnvelopeGraphBinding(page.get(), graph, levels, times));
    return graph;
  }
  EnvelopePoint Point(CRWCtrlEnvelopeGraph* graph, int i) {
    EnvelopePoint p{};
    EXPECT_TRUE(graph->GetPoint(&p, i));
    return p;
  }
  void Put(ParamId id, int32_t v) {
    prog->SetValue(id, v);
    Settle();
  }

  ISoundSection* prog = nullptr;
  QEControlCreater creater{nullptr, 0, 0};
  std::vector<std::unique_ptr<CRWCtrlEnvelopeGraph>> graphs;
};

TEST_F(EnvelopeBindingTest, ParametersMoveTheirPointsByTheGraphsScale) {
  CRWCtrlEnvelopeGraph* filter = Graph(1, kFilterLevels, kFilterTimes);
  CRWCtrlEnvelopeGraph* amp = Graph(2, kAmpLevels, kAmpTimes);
  EXPECT_TRUE(filter->IsCentred());
  EXPECT_FALSE(amp->IsCentred());
  const struct {
    CRWCtrlEnvelopeGraph* graph;
    ParamId id;
    int value;
    int point;
    int level, time;  // -1: not checked
  } cases[] = {
      {filter, 0x0900, -99, 0, 0, -1},  {filter, 0x0900, 0, 0, 99, -1},  {filter, 0x0900, 99, 0, 198, -1},
      {filter, 0x0902, -40, 1, 59, -1}, {filter, 0x0901, 37, 1, -1, 74}, {filter, 0x0907, 99, 4, -1, 198},
      {amp, 0x0C00, 40, 0, 80, -1},     {amp, 0x0C02, 99, 1, 198, -1},   {amp, 0x0C05, 30, 3, -1, 60},
  };
  for (const auto& c : cases) {
    Put(c.id, c.value);
    const EnvelopePoint p = Point(c.graph, c.point);
    if (c.level != -1) {
      EXPECT_EQ(p.level, c.level) << std::hex << c.id << " = " << std::dec << c.value;
    }
    if (c.time != -1) {
      EXPECT_EQ(p.time, c.time) << std::hex << c.id << " = " << std::dec << c.value;
    }
  }
  // The sustain level holds to the release: point 3 pulls point 4 along.
  Put(0x0906, 10);
  EXPECT_EQ(Point(filter, 3).level, 109);
  EXPECT_EQ(Point(filter, 4).level, 109);
  // The binding answers only for its own parameters.
  auto& binding = *new EnvelopeGraphBinding(page.get(), filter, kFilterLevels, kFilterTimes);
  page->AddEnvelopeBinding(&binding);
  auto stranger = Place(0x0706);
  EXPECT_FALSE(binding.OnParamUpdated(stranger.get(), 0x0706));
}

TEST_F(EnvelopeBindingTest, DraggingAPointWritesItsParametersAndTheEchoMovesIt) {
  CRWCtrlEnvelopeGraph* filter = Graph(1, kFilterLevels, kFilterTimes);
  CRWCtrlEnvelopeGraph* amp = Graph(2, kAmpLevels, kAmpTimes);
  Put(0x0903, 5);
  Put(0x0C03, 7);
  const struct {
    CRWCtrlEnvelopeGraph* graph;
    EnvelopePoint moved;
    ParamId levelId, timeId;
    int level, time;
  } cases[] = {
      {filter, {2, 150, 81}, 0x0904, 0x0903, 51, 40},
      {filter, {0, 3, 0}, 0x0900, -1, -96, 0},
      {amp, {1, 121, 33}, 0x0C02, 0x0C01, 60, 16},
      {amp, {2, 100, 90}, 0x0C04, 0x0C03, 50, 7},  // point 2 has no time: its parameter stays
  };
  for (const auto& c : cases) {
    page->OnControlTextChanged(c.graph, &c.moved);
    EXPECT_EQ(prog->GetValue(c.levelId), c.level) << c.moved.index;
    if (c.timeId != -1) {
      EXPECT_EQ(prog->GetValue(c.timeId), c.time) << c.moved.index;
    }
    Settle();
    EXPECT_EQ(Point(c.graph, c.moved.index).level, EnvelopeGraphBinding::LevelToGraph(c.level, c.graph->IsCentred()));
  }
  EXPECT_EQ(prog->GetValue(0x0C03), 7);
  // A point the bindings do not know changes nothing.
  const EnvelopePoint stray{9, 10, 10};
  page->OnControlTextChanged(filter, &stray);
}

TEST_F(EnvelopeBindingTest, ProxiesAreHiddenBoundControlsThatGoWithTheBinding) {
  const int before = page->GetControlCount();
  Graph(1, kFilterLevels, kFilterTimes);
  // Nine parameters, one hidden 1 x 1 proxy each, keyed by parameter and point.
  EXPECT_EQ(page->GetControlCount(), before + 1 + 9);
  CUfwControl* proxy = page->FindControl(0x0906, 3);
  ASSERT_NE(proxy, nullptr);
  EXPECT_FALSE(proxy->IsVisible());
  EXPECT_TRUE(proxy->IsEnabled());
  EXPECT_EQ(proxy->GetRect().right - proxy->GetRect().left, 1);
  EXPECT_EQ(page->FindBinding(proxy).id, 0x0906);
  EXPECT_EQ(page->FindBinding(graphs.back().get()).section, nullptr);  // the graph itself is not bound
  page->Destroy();
  EXPECT_EQ(page->GetEnvelopeBindingCount(), 0);
  EXPECT_EQ(page->GetControlCount(), 0);
}

}  // namespace
}  // namespace LayerTest
