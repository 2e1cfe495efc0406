#pragma once
// Edit pages on an editor window of the in-memory window system, bound to a real remote
// synth with factory data and no instrument, with the skins, fonts and layout table of
// the plug-in. A page host records the browser requests the pages post.
#include <gtest/gtest.h>

#include <vector>

#include "editor/pages/EditTabPageLayerBase.h"
#include "tests/layers/LayerFixture.h"
#include "ui/CBitmapCache.h"
#include "ui/CFontTable.h"
#include "ui/CLayoutTable.h"

namespace PageTest {

using namespace Q27Q0;

struct RecordingHost : IPageHost {
  struct Request {
    int kind, type, pageKind, id;
    bool operator==(const Request&) const = default;
  };
  std::vector<Request> requests;
  void PostBrowserRequest(int kind, int type, int pageKind, int id) override {
    requests.push_back({kind, type, pageKind, id});
  }
};

class PageFixture : public LayerTest::LayerFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CBitmapCache::Acquire());
    ASSERT_TRUE(CFontTable::Acquire());
    ASSERT_TRUE(CLayoutTable::Acquire());
    LayerTest::LayerFixture::SetUp();
  }
  void TearDown() override {
    LayerTest::LayerFixture::TearDown();
    CLayoutTable::Release();
    CFontTable::Release();
    CBitmapCache::Release();
  }
  RecordingHost host;
};

}  // namespace PageTest
