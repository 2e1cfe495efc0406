#pragma once
// Edit pages on an editor window of the in-memory window system, bound to a real remote
// synth with factory data and no instrument, with the skins, fonts and layout table of
// the plug-in. A page host records the browser requests the pages post.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/layers/CTabPageLayer.h"
#include "editor/pages/kit/EditTabPageLayerBase.h"
#include "base/MessageLoop.h"
#include "tests/layers/LayerFixture.h"
#include "ui/resources/CBitmapCache.h"
#include "ui/resources/CFontTable.h"
#include "ui/resources/CLayoutTable.h"

namespace PageTest {

using namespace Q27Q0;

struct RecordingHost : IPageHost {
  struct Request {
    int kind, type, pageKind, id;
    bool operator==(const Request&) const = default;
  };
  std::vector<Request> requests;
  void PostBrowserRequest(PageRequest kind, int type, int pageKind, int id) override {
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

// Pages of a kind opened on the editor window with the page host, destroyed at teardown.
template <typename Page>
class OpenPagesFixture : public PageFixture {
 protected:
  void TearDown() override {
    for (auto& p : pages) p->Destroy();
    pages.clear();
    PageFixture::TearDown();
  }
  // On the named skin, or a plain page of the main tab's size.
  template <typename T>
  T* Open(std::unique_ptr<T> p, const char* background = nullptr) {
    T* raw = p.get();
    raw->SetPageHost(&host);
    if (background != nullptr) {
      PageBackground skin;
      skin.bitmap = CBitmapCache::Instance()->GetBitmap(background);
      EXPECT_TRUE(raw->CreateWithBackground(skin, editor.get()));
    } else {
      EXPECT_TRUE(raw->Create(0, 0, 577, 415, editor.get()));
    }
    raw->Show(false);
    pages.push_back(std::move(p));
    return raw;
  }
  // The synth's notices reach the pages' sinks, and no idle runs.
  static void Pump() {
    Ufw::MessageLoop& loop = Ufw::MessageLoop::Current();
    loop.PumpUntil(loop.NowMs() + 5);
  }
  void SettleAll() {
    Settle();
    for (auto& p : pages) p->Idle(16);
  }
  std::vector<std::unique_ptr<Page>> pages;
};

}  // namespace PageTest
