#pragma once
// An editor window with one page layer over it, the skins and fonts loaded, a simulated
// clock and a recording page for the controls under test.
#include <gtest/gtest.h>

#include <memory>

#include "base/Clock.h"
#include "tests/ui/ControlListener.h"
#include "tests/ui/EditorFixture.h"
#include "ui/resources/CBitmapCache.h"
#include "ui/resources/CFontTable.h"
#include "ui/core/CUfwBmp.h"

namespace UfwTest {

class SkinnedControlTest : public EditorTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CBitmapCache::Acquire());
    ASSERT_TRUE(CFontTable::Acquire());
    EditorTest::SetUp();
    layer = AddLayer("page", 0, 0, 200, 120);
  }
  void TearDown() override {
    layer.reset();
    EditorTest::TearDown();
    CFontTable::Release();
    CBitmapCache::Release();
  }

  static CUfwBmp* Skin(const char* name) { return CBitmapCache::Instance()->GetBitmap(name); }
  static const BitmapFont* Font(const char* name) { return CFontTable::Instance()->FindFont(name); }
  // Adds a created control to the page, shown, reporting to the recording page.
  void Place(CUfwControl* control) {
    control->SetListener(&page);
    control->Show(false);
    layer->AddControl(control, true);
  }

  Ufw::SimulatedClock clock{5000};
  Ufw::ScopedProcessClock clockScope{clock};
  std::unique_ptr<TestLayer> layer;
  RecordingListener page;
};

}  // namespace UfwTest
