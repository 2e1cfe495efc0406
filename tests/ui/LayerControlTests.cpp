// Layers and the control base: geometry and composition of layers, the life of controls,
// their focus frame and their step factor.
#include <gtest/gtest.h>

#include "synth/platform/Clock.h"
#include "tests/ui/EditorFixture.h"
#include "ui/CUfwBmp.h"
#include "ui/CUfwOffscreenContext.h"

namespace UfwTest {
namespace {

using LayerTest = EditorTest;

TEST_F(LayerTest, ResizeComposesTheLargerOfOldAndNewSize) {
  // A layer at (100, 50) from 200 x 100 to 150 x 120 composes (100, 50)-(300, 170).
  TestEditor big(400, 300);
  big.open(reinterpret_cast<void*>(host));
  UfwHeadless::HeadlessWindow* window = system.Find(big.GetNativeWindow()->Id());
  TestLayer layer("layer", &log);
  ASSERT_TRUE(layer.Create(100, 50, 200, 100, &big));
  window->TakePresented();
  EXPECT_TRUE(layer.Resize(150, 120, true));
  const auto presented = window->TakePresented();
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_EQ(presented[0].x, 100);
  EXPECT_EQ(presented[0].y, 50);
  EXPECT_EQ(presented[0].width, 200);
  EXPECT_EQ(presented[0].height, 120);
  EXPECT_EQ(layer.GetWidth(), 150);
  EXPECT_EQ(layer.GetHeight(), 120);
  layer.Destroy();
  big.close();
}

TEST_F(LayerTest, MoveOfAVisibleLayerComposesOldAndNewPlace) {
  auto layer = AddLayer("layer", 10, 10, 20, 20);
  native->TakePresented();
  EXPECT_TRUE(layer->Move(50, 40, true));
  const auto presented = native->TakePresented();
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_EQ(presented[0].x, 10);
  EXPECT_EQ(presented[0].y, 10);
  EXPECT_EQ(presented[0].width, 60);
  EXPECT_EQ(presented[0].height, 50);
  // Not visible: nothing composed.
  layer->Hide(true);
  native->TakePresented();
  layer->Move(0, 0, true);
  EXPECT_TRUE(native->TakePresented().empty());
}

TEST_F(LayerTest, ShowAndHideWithoutNowOnlyRecordTheArea) {
  auto layer = AddLayer("layer", 10, 20, 30, 40);
  editor->Update();
  layer->Hide(false);
  ASSERT_EQ(editor->GetDirtyAreas().size(), 1u);
  EXPECT_EQ(editor->GetDirtyAreas()[0].right, 40);
  EXPECT_FALSE(layer->IsVisible());
}

TEST_F(LayerTest, RemovingAControlKeepsTheOrderOfTheRest) {
  auto layer = AddLayer("layer", 0, 0, 200, 120);
  TestControl a("a", 0, &log), b("b", 0, &log), c("c", 0, &log);
  a.Place(layer.get(), 0, 0, 10, 10);
  b.Place(layer.get(), 0, 0, 10, 10);
  c.Place(layer.get(), 0, 0, 10, 10);
  EXPECT_TRUE(layer->RemoveControl(&b));
  EXPECT_FALSE(layer->RemoveControl(&b));
  EXPECT_EQ(b.GetOwner(), nullptr);
  ASSERT_EQ(layer->GetControlCount(), 2);
  EXPECT_EQ(layer->GetControl(0), &a);
  EXPECT_EQ(layer->GetControl(1), &c);
  // A destroyed control leaves its layer by itself.
  c.Destroy();
  EXPECT_EQ(layer->GetControlCount(), 1);
}

TEST_F(LayerTest, AVetoedDestroyLeavesTheLayerAsItWas) {
  auto layer = AddLayer("layer", 0, 0, 200, 120);
  layer->vetoTearDown = true;
  EXPECT_FALSE(layer->Destroy());
  EXPECT_TRUE(layer->IsCreated());
  EXPECT_TRUE(layer->IsVisible());
  layer->vetoTearDown = false;
  EXPECT_TRUE(layer->Destroy());
  EXPECT_FALSE(layer->IsCreated());
  EXPECT_FALSE(layer->Destroy());
}

TEST_F(LayerTest, ADeletedLayerLeavesTheWindow) {
  auto layer = AddLayer("layer", 0, 0, 200, 120);
  EXPECT_EQ(editor->GetLayerCount(), 1);
  layer.reset();
  EXPECT_EQ(editor->GetLayerCount(), 0);
  Click(10, 10);  // nothing left to reach
}

TEST_F(LayerTest, ScreenAndLayerCoordinatesConvertBothWays) {
  auto layer = AddLayer("layer", 20, 30, 50, 50);
  CUfwPoint point{kHostX + 25, kHostY + 40};
  EXPECT_TRUE(layer->ScreenToLayer(&point));
  EXPECT_EQ(point.x, 5);
  EXPECT_EQ(point.y, 10);
  EXPECT_TRUE(layer->LayerToScreen(&point));
  EXPECT_EQ(point.x, kHostX + 25);
  EXPECT_EQ(point.y, kHostY + 40);
}

// ---------------------------------------------------------------------------------
// Controls

TEST_F(LayerTest, AHiddenControlErasesOnlyWhenItWasVisible) {
  auto layer = AddLayer("layer", 0, 0, 200, 120);
  TestControl never("never", 0xFFFF0000, &log);
  never.Create(0, 0, 10, 10, 1);
  layer->AddControl(&never, false);
  editor->Update();
  never.Update(false, false);
  EXPECT_TRUE(editor->GetDirtyAreas().empty());

  TestControl shown("shown", 0xFFFF0000, &log);
  shown.Place(layer.get(), 20, 0, 10, 10);
  shown.Update(false, true);
  shown.Hide(false);
  EXPECT_TRUE(shown.NeedsErase());
  shown.Update(false, false);
  EXPECT_FALSE(shown.NeedsErase());
  EXPECT_EQ(editor->GetDirtyAreas().size(), 1u);
}

// Nothing draws into a hidden layer, so its offscreen's pages are never touched; what its
// controls missed they draw, and compose, when it is shown.
TEST_F(LayerTest, AHiddenLayerDrawsWhatItMissedWhenShown) {
  auto layer = AddLayer("layer", 0, 0, 200, 120);
  TestControl control("control", 0xFFFF0000, &log);
  control.Place(layer.get(), 20, 0, 10, 10);
  layer->Hide(false);
  editor->Update();
  const auto pixel = [&] {
    const uint8_t* p = layer->GetOffscreen()->GetBitmap()->Pixels() + (5 * 200 + 25) * 4;
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  };
  control.Update(true, false);
  EXPECT_EQ(pixel(), 0u);
  EXPECT_TRUE(editor->GetDirtyAreas().empty());
  EXPECT_TRUE(control.NeedsRedraw());

  layer->Show(false);
  EXPECT_EQ(pixel(), 0xFFFF0000u);
  EXPECT_FALSE(control.NeedsRedraw());
  EXPECT_FALSE(editor->GetDirtyAreas().empty());
}

TEST(Control, StateChangesAnswerAsTheBaseDoes) {
  TestControl control("c", 0, nullptr);
  EXPECT_FALSE(control.Show(true));  // not created
  EXPECT_FALSE(control.Enable(true));
  control.Create(5, 6, 10, 20, 42);
  EXPECT_EQ(control.GetId(), 42);
  EXPECT_TRUE(control.Enable(true));
  EXPECT_TRUE(control.Enable(false));  // already enabled
  EXPECT_FALSE(control.Disable(false));
  EXPECT_FALSE(control.Disable(true));  // already disabled
  control.SetFocusFrameWidth(-3);
  EXPECT_EQ(control.GetFocusFrameWidth(), 0);
  control.SetFocusFrameWidth(2);
  EXPECT_EQ(control.GetInvalidateRect().left, 3);
  EXPECT_EQ(control.GetInvalidateRect().bottom, 28);
  // Without an owner the geometry follows but the answer is false.
  EXPECT_FALSE(control.Move(0, 0, true));
  EXPECT_EQ(control.GetRect().right, 10);
  EXPECT_EQ(control.GetInvalidateRect().left, -2);
}

TEST(Control, FocusFrameRingsGrowFromFaintInsideToTheColoursAlpha) {
  struct Case {
    int width;
    std::vector<uint32_t> alphas;  // inner ring first
  } cases[] = {{1, {255}}, {2, {127, 255}}, {3, {85, 170, 255}}, {4, {63, 127, 191, 255}}};
  for (const Case& c : cases) {
    TestControl control("c", 0, nullptr);
    control.Create(10, 10, 10, 10, 0);
    control.Show(false);
    control.SetFocusFrameWidth(c.width);
    CUfwOffscreenContext ctx(40, 40);
    control.DrawFocusFrame(&ctx);
    const uint8_t* px = ctx.GetBitmap()->Pixels();
    for (int i = 1; i <= c.width; ++i) {
      const uint8_t* p = px + (static_cast<size_t>(15) * 40 + (10 - i)) * 4;  // left edge of ring i
      EXPECT_EQ(p[3], c.alphas[static_cast<size_t>(i - 1)]) << "width " << c.width << " ring " << i;
      EXPECT_EQ(p[2], 0xBD);
      EXPECT_EQ(p[1], 0xFF);
    }
  }
}

TEST(Control, StepFactorFollowsTheTimeBetweenSteps) {
  Ufw::SimulatedClock clock(50000);
  Ufw::ScopedProcessClock scope(clock);
  TestControl control("c", 0, nullptr);
  control.GetStepFactor();
  struct Case {
    uint64_t gapMs;
    float factor;
  } cases[] = {{100, 1.0f}, {0, 1.0f}, {200, 0.25f}, {101, 50.0f / 101}, {1600, 0.03125f}, {5000, 0.03125f}};
  for (const Case& c : cases) {
    clock.AdvanceMs(c.gapMs);
    EXPECT_FLOAT_EQ(control.GetStepFactor(), c.factor) << "gap " << c.gapMs;
  }
}

}  // namespace
}  // namespace UfwTest
