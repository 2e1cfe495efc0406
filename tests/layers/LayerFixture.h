#pragma once
// A page of the layer framework on an editor window of the in-memory window system, bound
// to a real remote synth with factory data and no instrument. The synth's notices arrive
// through its dispatcher on the test's thread; Settle pumps them into the page's queue and
// drains it as the editor's idle would.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "editor/layers/QESynthLayer.h"
#include "synth/image/DataImageLayout.h"
#include "synth/remote/RemoteSynth.h"
#include "base/MessageLoop.h"
#include "tests/support/OfflineSynth.h"
#include "tests/ui/EditorFixture.h"
#include "ui/resources/CBitmapCache.h"
#include "ui/resources/CFontTable.h"

namespace LayerTest {

using namespace Q27Q0;
using UfwTest::TestControl;

// A page that counts its paints and what its hooks saw.
class TestPage : public QESynthLayer {
 public:
  explicit TestPage(IRemoteSynth* synth) : QESynthLayer(synth) {}
  int paints = 0;
  int boundChanges = 0;
  void Paint() override {
    ++paints;
    QESynthLayer::Paint();
  }
  void OnBoundParamChanged(CUfwControl*, ISection*, ParamId) override { ++boundChanges; }
};

class LayerFixture : public UfwTest::EditorTest {
 protected:
  void SetUp() override {
    UfwTest::EditorTest::SetUp();
    synth = TestSupport::MakeOfflineSynth("layers", &home);
    ASSERT_TRUE(synth);
    page = std::make_unique<TestPage>(synth.get());
    ASSERT_TRUE(page->Create(0, 0, 200, 120, editor.get()));
    page->Show(false);
  }
  void TearDown() override {
    if (page) page->Destroy();
    page.reset();
    synth.reset();
    if (!home.empty()) std::filesystem::remove_all(home);
    UfwTest::EditorTest::TearDown();
  }

  // The synth's posted notices reach the page; the page handles its queue.
  void Settle() {
    Ufw::MessageLoop& loop = Ufw::MessageLoop::Current();
    loop.PumpUntil(loop.NowMs() + 5);
    page->Idle(16);
  }

  // The first row of the section that pred accepts, with its id; -1 when none.
  static ParamId FindRow(ISection* section, const std::function<bool(const ParamDef&)>& pred, ParamDef* out) {
    for (int32_t i = 0; i < section->GetParamCount(); ++i) {
      ParamDef row{};
      if (section->GetParamId(i) == -1 || !section->GetParamInfo(i, &row) || !pred(row)) continue;
      if (out != nullptr) *out = row;
      return section->GetParamId(i);
    }
    return -1;
  }

  // A plain control created, placed and shown on the page.
  std::unique_ptr<TestControl> Place(int id, int userValue = 0) {
    auto control = std::make_unique<TestControl>("c", 0xFF000000, &log);
    control->Create(10, 10, 10, 10, id);
    control->SetUserValue(userValue);
    control->SetListener(page.get());
    control->Show(false);
    page->AddControl(control.get(), false);
    return control;
  }

  std::string home;
  std::unique_ptr<IRemoteSynth> synth;
  std::unique_ptr<TestPage> page;
};

// The same with the editor's skins and fonts, for pages of real controls.
class SkinnedLayerFixture : public LayerFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CBitmapCache::Acquire());
    ASSERT_TRUE(CFontTable::Acquire());
    LayerFixture::SetUp();
  }
  void TearDown() override {
    LayerFixture::TearDown();
    CFontTable::Release();
    CBitmapCache::Release();
  }
};

}  // namespace LayerTest
