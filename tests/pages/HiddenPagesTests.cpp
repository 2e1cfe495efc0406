// The main window's pages against a stream of the instrument's parameter changes: a page
// out of sight queues nothing, and shows the latest values once it is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "editor/mainwindow/BackgroundLayer.h"
#include "editor/layers/CTabPageLayer.h"
#include "editor/layers/ControlShape.h"
#include "tests/pages/InstrumentFixture.h"
#include "ui/resources/CBitmapCache.h"
#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwControl.h"
#include "ui/controls/CTabControl.h"

namespace PageTest {
namespace {

constexpr int kNotices = 100000;

class HiddenPagesTest : public InstrumentFixture {
 protected:
  void SetUp() override {
    InstrumentFixture::SetUp();
    if (HasFatalFailure()) return;
    CUfwBmp* art = CBitmapCache::Instance()->GetBitmap(BackgroundLayer::kBackgroundSkin);
    ASSERT_NE(art, nullptr);
    main = std::make_unique<BackgroundLayer>(nullptr, synth.get());
    ASSERT_TRUE(main->Create(0, 0, art->GetWidth(), art->GetHeight(), editor.get()));
    main->Show(false);
  }
  void DestroyPages() override {
    if (main) main->Destroy();
    main.reset();
  }

  // The pages of a place with the sub-pages of their lower tabs, each built as after its
  // first show.
  std::vector<QESynthLayer*> PagesOf(int place) {
    std::vector<QESynthLayer*> pages;
    const std::function<void(CTabControl*)> walk = [&](CTabControl* tabs) {
      for (int i = 0; tabs != nullptr && i < tabs->GetPageCount(); ++i) {
        auto* page = dynamic_cast<QESynthLayer*>(tabs->GetPage(i)->GetPageLayer());
        if (page == nullptr) continue;
        page->BuildIfPending();
        pages.push_back(page);
        if (auto* tabPage = dynamic_cast<CTabPageLayer*>(page)) walk(tabPage->GetLowerTabs());
      }
    };
    walk(main->GetMainTab(place));
    return pages;
  }
  std::vector<QESynthLayer*> AllPages() {
    std::vector<QESynthLayer*> pages;
    for (int place : {BackgroundLayer::kPlaceCombi, BackgroundLayer::kPlaceMulti, BackgroundLayer::kPlaceProg,
                      BackgroundLayer::kPlaceGlobal})
      for (QESynthLayer* page : PagesOf(place)) pages.push_back(page);
    return pages;
  }
  // The editor's idle: visible layers only.
  void Idle() {
    for (QESynthLayer* page : AllPages())
      if (page->IsVisible()) page->Idle(16);
    main->Idle(16);
  }

  std::unique_ptr<BackgroundLayer> main;
};

// A knob or bar of a program page and the value the instrument sent it last.
struct Target {
  int code;
  ParamId id;
  ISection* section;
  int32_t min, max, last;
};

TEST_F(HiddenPagesTest, AStreamOfTheInstrumentsChangesQueuesNothingInHiddenPagesWhichShowTheLatestValues) {
  // The Global pages in front: every program page is out of sight.
  synth->SetMode(kModeGlobal);
  ASSERT_TRUE(PumpUntil([&] { return main->GetMainTab(BackgroundLayer::kPlaceGlobal)->IsVisible(); }, [&] { Idle(); }));
  const std::vector<QESynthLayer*> progPages = PagesOf(BackgroundLayer::kPlaceProg);
  ASSERT_FALSE(progPages.empty());

  // Every continuous row a program page shows on a knob or bar.
  std::vector<Target> targets;
  for (QESynthLayer* page : progPages) {
    for (int i = 0; i < page->GetControlCount(); ++i) {
      CUfwControl* control = page->GetControl(i);
      const ParamBinding binding = page->FindBinding(control);
      const ControlShape shape = ShapeOf(control);
      ParamDef row{};
      if (binding.section == nullptr || (binding.id & 0x8080) != 0 ||
          (shape != ControlShape::Knob && shape != ControlShape::ValueBar) ||
          !binding.section->GetParamInfoById(binding.id, &row) || row.converterKind != kConvContinuous ||
          (row.flags & (kParamReadOnly | kParamReadOnly2)) != 0 || row.maxValue <= row.minValue)
        continue;
      for (int code : {kSectionProgPlay, kSectionProgEdit}) {
        ISection* part = nullptr;
        ISoundSection* sound = synth->GetSoundSection(code);
        if (sound == nullptr || !sound->FindSubSection(binding.id, &part) || part != binding.section) continue;
        const bool known = std::any_of(targets.begin(), targets.end(), [&](const Target& t) {
          return t.section == binding.section && t.id == binding.id;
        });
        if (!known) targets.push_back({code, binding.id, binding.section, row.minValue, row.maxValue, 0});
        break;
      }
    }
  }
  ASSERT_GE(targets.size(), 20u);
  for (QESynthLayer* page : progPages) ASSERT_FALSE(page->IsVisible());

  // The instrument's panel turns every one of them, round and round.
  std::vector<int32_t> values(kNotices);
  for (size_t n = 0; n < values.size(); ++n) {
    Target& t = targets[n % targets.size()];
    values[n] = t.min + static_cast<int32_t>((n / targets.size() * 7 + n) % static_cast<size_t>(t.max - t.min + 1));
    t.last = values[n];
  }
  std::atomic<bool> sent{false};
  std::thread panel([&] {
    for (size_t n = 0; n < values.size(); ++n)
      sim->ChangeParameter(targets[n % targets.size()].code, targets[n % targets.size()].id, values[n]);
    sent = true;
  });
  size_t mostQueuedHidden = 0, mostQueuedShown = 0;
  const auto sample = [&] {
    for (QESynthLayer* page : AllPages())
      (page->IsVisible() ? mostQueuedShown : mostQueuedHidden) =
          std::max(page->IsVisible() ? mostQueuedShown : mostQueuedHidden, page->GetQueuedEventCount());
    mostQueuedShown = std::max(mostQueuedShown, main->GetQueuedEventCount());
  };
  const auto arrived = [&] {
    return sent && std::all_of(targets.begin(), targets.end(),
                               [](const Target& t) { return t.section->GetValue(t.id) == t.last; });
  };
  // The main layer is not idled meanwhile: its queue is bounded by what it binds, not by
  // how many notices come.
  const bool done = PumpUntil(arrived, sample, 100000);
  panel.join();
  ASSERT_TRUE(done) << "the stream did not arrive";
  sample();
  EXPECT_EQ(mostQueuedHidden, 0u);
  EXPECT_LE(mostQueuedShown, targets.size() + 16);
  for (QESynthLayer* page : AllPages()) {
    if (!page->IsVisible()) {
      EXPECT_EQ(page->GetQueuedEventCount(), 0u);
    }
  }

  // Each program page, shown, catches up at its first idle.
  synth->SetMode(kModeProgramEdit);
  ASSERT_TRUE(PumpUntil([&] { return main->GetMainTab(BackgroundLayer::kPlaceProg)->IsVisible(); }, [&] { Idle(); }));
  CTabControl* tabs = main->GetMainTab(BackgroundLayer::kPlaceProg);
  int checked = 0;
  const std::function<void(CTabControl*)> showEach = [&](CTabControl* strip) {
    for (int i = 0; strip != nullptr && i < strip->GetPageCount(); ++i) {
      strip->SelectTab(i);
      strip->Redraw(0);
      auto* page = dynamic_cast<QESynthLayer*>(strip->GetPage(i)->GetPageLayer());
      if (page == nullptr) continue;
      SCOPED_TRACE(i);
      ASSERT_TRUE(page->IsVisible());
      std::vector<CUfwControl*> shown;
      std::vector<int32_t> want;
      for (int c = 0; c < page->GetControlCount(); ++c) {
        CUfwControl* control = page->GetControl(c);
        const ParamBinding binding = page->FindBinding(control);
        for (const Target& t : targets)
          if (t.section == binding.section && t.id == binding.id) {
            shown.push_back(control);
            want.push_back(t.last);
          }
      }
      EXPECT_TRUE(PumpUntil(
          [&] {
            for (size_t k = 0; k < shown.size(); ++k)
              if (shown[k]->GetValue() != want[k]) return false;
            return true;
          },
          [&] { Idle(); }));
      checked += static_cast<int>(shown.size());
      if (auto* tabPage = dynamic_cast<CTabPageLayer*>(page)) showEach(tabPage->GetLowerTabs());
    }
  };
  showEach(tabs);
  EXPECT_GE(checked, static_cast<int>(targets.size()));
}

}  // namespace
}  // namespace PageTest
