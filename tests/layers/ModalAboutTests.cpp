// The modal and About layers over the main window, the version text, and control panels.
#include <gtest/gtest.h>

#include <memory>

#include "editor/layers/AboutLayer.h"
#include "editor/layers/ModalLayer.h"
#include "editor/layers/QEControlContainer.h"
#include "editor/layers/VersionString.h"
#include "tests/layers/LayerFixture.h"
#include "ui/CBitmapCache.h"
#include "ui/CFontTable.h"
#include "ui/CUfwBmp.h"
#include "ui/CUfwOffscreenContext.h"
#include "ui/controls/QEStaticText.h"

namespace LayerTest {
namespace {

using UfwTest::EditorTest;

TEST(VersionText, CommasBecomeDotsAndTheTextEndsBeforeTheThirdDot) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"1.0.2.0", "1.0.2"}, {"1, 0, 2, 0", "1. 0. 2"}, {"1.0.2", "1.0.2"},
               {"2.5", "2.5"},       {"", ""},                  {"1.2.3.4.5", "1.2.3"}};
  for (const auto& c : cases) EXPECT_EQ(CutVersionText(c.in), c.out) << c.in;
  // This build's own version: three parts.
  const std::string own = GetPlugInVersionString();
  EXPECT_EQ(std::count(own.begin(), own.end(), '.'), 2) << own;
}

using ModalTest = EditorTest;

TEST_F(ModalTest, AClickOnTheBrowserStaysAClickBesideItDismissesOnlyABrowserThatHoldsNothingTyped) {
  for (bool closes : {true, false}) {
    SCOPED_TRACE(closes ? "a read-only browser" : "a browser with a name field");
    ModalLayer modal;
    modal.SetClosesOnClickBeside(closes);
    ASSERT_TRUE(modal.Create(0, 0, 200, 120, editor.get()));
    modal.Show(false);
    TestControl a("a", 0, &log);
    a.Place(&modal, 20, 20, 30, 30, 1);
    a.handleDown = false;  // even a press the control does not take stays on the browser
    Click(25, 25);
    EXPECT_FALSE(modal.IsCloseRequested());
    EXPECT_TRUE(a.IsVisible());
    Click(50, 50);  // right and bottom edges are outside
    EXPECT_EQ(modal.IsCloseRequested(), closes);
    EXPECT_EQ(a.IsVisible(), !closes);
    // Painting dims the whole layer.
    modal.Paint();
    const uint8_t* p = modal.GetOffscreen()->GetBitmap()->Pixels() + (100 * 200 + 150) * 4;
    EXPECT_EQ(p[3], 0x80);
    EXPECT_EQ(p[0] | p[1] | p[2], 0);
    modal.Destroy();
  }
}

class AboutTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ASSERT_TRUE(CBitmapCache::Acquire());
    ASSERT_TRUE(CFontTable::Acquire());
  }
  void TearDown() override {
    CFontTable::Release();
    CBitmapCache::Release();
    EditorTest::TearDown();
  }
};

TEST_F(AboutTest, ThePictureIsCentredWithTheVersionInItsCornerAndAnyClickClosesIt) {
  UfwTest::TestEditor big(822, 600);
  big.open(reinterpret_cast<void*>(host));
  auto about = std::make_unique<AboutLayer>("Q70 Plug-In Editor", "1.0.2");
  ASSERT_NE(about->GetImage(), nullptr);
  ASSERT_TRUE(about->Create(0, 0, 822, 600, &big));
  about->Show(false);
  about->SetDirty();
  about->Idle(16);
  ASSERT_NE(about->GetText(), nullptr);
  EXPECT_STREQ(static_cast<const char*>(about->GetText()->GetText()), "Q70 Plug-In Editor Ver. 1.0.2");
  const int w = about->GetImage()->GetWidth(), h = about->GetImage()->GetHeight();
  const int x0 = (822 - w) / 2, y0 = (600 - h) / 2;
  EXPECT_EQ(about->GetText()->GetRect().left, x0 + w - 208);
  EXPECT_EQ(about->GetText()->GetRect().top, 2 * y0 + 210);
  EXPECT_EQ(about->GetText()->GetRect().right - about->GetText()->GetRect().left, 200);
  if (w == 500 && h == 375) {
    EXPECT_EQ(about->GetText()->GetRect().left, 453);
    EXPECT_EQ(about->GetText()->GetRect().top, 434);
  }
  // Outside the picture the main window shows through dimmed.
  const uint8_t* corner = about->GetOffscreen()->GetBitmap()->Pixels() + (2 * 822 + 2) * 4;
  EXPECT_EQ(corner[3], 0x80);

  // A click on the text closes it as well as one anywhere else.
  EXPECT_TRUE(about->DispatchLButtonDown(nullptr, about->GetText()->GetRect().left + 3,
                                         about->GetText()->GetRect().top + 3, 0));
  EXPECT_TRUE(about->IsCloseRequested());
  about->Destroy();
  about.reset();
  big.close();
}

using PanelTest = EditorTest;

TEST_F(PanelTest, OnlyASelectedSelectablePanelGetsRedCornerMarks) {
  CUfwOffscreenContext ctx(100, 60);
  const auto pixel = [&](int x, int y) {
    const uint8_t* p = ctx.GetBitmap()->Pixels() + (y * 100 + x) * 4;
    return static_cast<uint32_t>(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0];
  };
  TestPage* page = nullptr;  // the panel only needs to know it has a page
  TestPage owner(nullptr);
  page = &owner;
  for (const bool selectable : {false, true}) {
    for (int i = 0; i < 4; ++i) owner.AddPanel(new QEControlContainer(page, 10 + 20 * i, 10, 15, 12, nullptr, 0, selectable));
    owner.SelectPanel(2);
    EXPECT_EQ(owner.GetSelectedPanel(), 2);
    EXPECT_TRUE(owner.IsDirty());
    ctx.EraseRectI(0, 0, 100, 60);
    for (int i = 0; i < owner.GetPanelCount(); ++i) owner.GetPanel(i)->Paint(&ctx);
    // Panel 2 spans x 50..64, y 10..21.
    const uint32_t red = selectable ? 0xFFFF0000u : 0u;
    const int marks[][2] = {{50, 10}, {53, 10}, {50, 13}, {64, 10}, {61, 10}, {64, 13},
                            {50, 21}, {53, 21}, {50, 18}, {64, 21}, {61, 21}, {64, 18}};
    for (const auto& m : marks) EXPECT_EQ(pixel(m[0], m[1]), red) << m[0] << "," << m[1] << " " << selectable;
    EXPECT_EQ(pixel(54, 10), 0u);
    EXPECT_EQ(pixel(57, 15), 0u);
    for (int x = 0; x < 100; ++x) {
      if (x >= 50 && x <= 64) continue;
      EXPECT_EQ(pixel(x, 10), 0u) << x;
    }
    owner.TearDownLayers();
    EXPECT_EQ(owner.GetPanelCount(), 0);
  }
}

TEST_F(PanelTest, APanelFillsItsRectangleOrDrawsItsSkinAndNothingWhenHidden) {
  CUfwOffscreenContext ctx(40, 40);
  TestPage owner(nullptr);
  CUfwBmp skin;
  ASSERT_TRUE(skin.Create(8, 6));
  std::fill(skin.Pixels(), skin.Pixels() + 8 * 6 * 4, 0xFF);
  QEControlContainer filled(&owner, 2, 2, 5, 5, nullptr, 0xFF00FF00, false);
  QEControlContainer skinned(&owner, 20, 20, 0, 0, &skin, 0, false);
  EXPECT_EQ(skinned.GetWidth(), 8);
  EXPECT_EQ(skinned.GetHeight(), 6);
  EXPECT_EQ(filled.GetJumpCode(), -1);
  filled.SetVisible(false);
  filled.Paint(&ctx);
  EXPECT_EQ(ctx.GetBitmap()->Pixels()[(3 * 40 + 3) * 4 + 1], 0);
  filled.SetVisible(true);
  filled.Paint(&ctx);
  skinned.Paint(&ctx);
  EXPECT_EQ(ctx.GetBitmap()->Pixels()[(3 * 40 + 3) * 4 + 1], 0xFF);
  EXPECT_EQ(ctx.GetBitmap()->Pixels()[(25 * 40 + 27) * 4 + 0], 0xFF);
  EXPECT_EQ(ctx.GetBitmap()->Pixels()[(25 * 40 + 28) * 4 + 3], 0);
}

}  // namespace
}  // namespace LayerTest
