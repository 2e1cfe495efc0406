// The editor's layer base: the control map, painting when dirty, and presses beside the
// controls.
#include <gtest/gtest.h>

#include "editor/layers/QELayerBase.h"
#include "tests/ui/EditorFixture.h"
#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwKeyFocus.h"
#include "ui/core/CUfwOffscreenContext.h"

namespace {

using UfwTest::EditorTest;
using UfwTest::TestControl;

class CountingLayer : public QELayerBase {
 public:
  int idles = 0, paints = 0;
  void OnIdle(int) override { ++idles; }
  void Paint() override {
    ++paints;
    QELayerBase::Paint();
  }
};

using LayerBaseTest = EditorTest;

TEST_F(LayerBaseTest, TheControlMapReplacesEqualKeysAndRefusesAControlTwice) {
  CountingLayer layer;
  ASSERT_TRUE(layer.Create(0, 0, 100, 100, editor.get()));
  TestControl a("a", 0, &log), b("b", 0, &log), c("c", 0, &log), free1("f1", 0, &log), free2("f2", 0, &log);
  a.Create(0, 0, 5, 5, 7);
  b.Create(0, 0, 5, 5, 7);
  c.Create(0, 0, 5, 5, 7);
  c.SetUserValue(2);
  free1.Create(0, 0, 5, 5, -1);
  free2.Create(0, 0, 5, 5, -1);

  EXPECT_TRUE(layer.AddControl(&a, false));
  EXPECT_FALSE(layer.AddControl(&a, false));
  EXPECT_TRUE(layer.AddControl(&c, false));
  EXPECT_EQ(layer.FindControl(7, 0), &a);
  EXPECT_EQ(layer.FindControl(7, 2), &c);
  // Same id and user value: the newer control takes the key; both stay in the layer.
  EXPECT_TRUE(layer.AddControl(&b, false));
  EXPECT_EQ(layer.FindControl(7, 0), &b);
  EXPECT_EQ(layer.GetControlCount(), 3);
  // Removing the older one leaves the newer one's entry.
  EXPECT_TRUE(layer.RemoveControl(&a));
  EXPECT_EQ(layer.FindControl(7, 0), &b);
  EXPECT_TRUE(layer.RemoveControl(&b));
  EXPECT_EQ(layer.FindControl(7, 0), nullptr);

  // Id -1: in the layer, never in the map.
  EXPECT_TRUE(layer.AddControl(&free1, false));
  EXPECT_TRUE(layer.AddControl(&free2, false));
  EXPECT_FALSE(layer.AddControl(&free2, false));
  EXPECT_EQ(layer.FindControl(-1, 0), nullptr);
  EXPECT_EQ(layer.GetControlCount(), 3);
  layer.Destroy();
}

TEST_F(LayerBaseTest, NegativeUserValuesAreSignExtendedIntoTheKey) {
  EXPECT_EQ(MakeControlKey(3, 5), 0x0000000300000005ull);
  EXPECT_EQ(MakeControlKey(-1, 0), 0xFFFFFFFF00000000ull);
  EXPECT_EQ(MakeControlKey(3, -2), 0xFFFFFFFFFFFFFFFEull);
  EXPECT_EQ(MakeControlKey(9, -2), MakeControlKey(3, -2));
}

TEST_F(LayerBaseTest, IdlePaintsOnlyWhenDirtyAndOnlyWhileVisible) {
  CountingLayer layer;
  ASSERT_TRUE(layer.Create(0, 0, 100, 100, editor.get()));
  layer.Idle(16);
  EXPECT_EQ(layer.idles, 1);
  EXPECT_EQ(layer.paints, 0);
  layer.SetDirty();
  layer.Idle(16);
  EXPECT_EQ(layer.paints, 1);
  EXPECT_FALSE(layer.IsDirty());
  layer.Idle(16);
  EXPECT_EQ(layer.paints, 1);

  // Painting a visible layer erases it, redraws the controls and records its area.
  TestControl a("a", 0xFF0000FF, &log);
  a.Place(&layer, 10, 10, 5, 5, 1);
  layer.Show(false);
  editor->Update();
  layer.SetDirty();
  layer.Idle(16);
  const auto areas = editor->GetDirtyAreas();
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0].right, 100);
  const CUfwBmp* pixels = layer.GetOffscreen()->GetBitmap();
  const uint8_t* p = pixels->Pixels() + (12 * 100 + 12) * 4;
  EXPECT_EQ(p[0], 0xFF);  // blue of the control
  const uint8_t* outside = pixels->Pixels() + (50 * 100 + 50) * 4;
  EXPECT_EQ(outside[3], 0);  // erased
  layer.Destroy();
}

// A control asking to be drawn while its layer waits to repaint is drawn once, by the
// paint, which draws every control; asked on the screen now, it is drawn at once.
TEST_F(LayerBaseTest, AControlOfALayerAboutToRepaintIsDrawnByThePaintAlone) {
  struct CountingControl : TestControl {
    using TestControl::TestControl;
    int draws = 0;
    void Draw(CUfwDrawContext* ctx) override {
      ++draws;
      TestControl::Draw(ctx);
    }
  };
  CountingLayer layer;
  ASSERT_TRUE(layer.Create(0, 0, 100, 100, editor.get()));
  layer.Show(false);
  CountingControl a("a", 0xFF0000FF, &log);
  a.Place(&layer, 10, 10, 5, 5, 1);
  layer.SetDirty();
  a.Update(false, false);
  EXPECT_EQ(a.draws, 0);
  layer.Idle(16);
  EXPECT_EQ(a.draws, 1);
  EXPECT_EQ(layer.GetOffscreen()->GetBitmap()->Pixels()[(12 * 100 + 12) * 4], 0xFF);
  // A clean layer leaves the drawing to the control.
  a.SetNeedsRedraw();
  a.Update(false, false);
  EXPECT_EQ(a.draws, 2);
  layer.SetDirty();
  a.SetNeedsRedraw();
  a.Update(false, true);
  EXPECT_EQ(a.draws, 3);
  layer.Destroy();
}

TEST_F(LayerBaseTest, APressBesideTheControlsEndsKeyFocusAndIsTaken) {
  CountingLayer layer;
  ASSERT_TRUE(layer.Create(0, 0, 200, 120, editor.get()));
  layer.Show(true);
  TestControl a("a", 0, &log);
  a.Place(&layer, 10, 10, 20, 20, 1);
  a.SetFocusable(true);
  ASSERT_TRUE(editor->SetKeyFocus(&a));
  Click(15, 15);  // on the control: it keeps the focus
  EXPECT_TRUE(editor->HasKeyFocus(&a));
  Click(100, 100);
  EXPECT_FALSE(editor->HasKeyFocus(&a));
  layer.Destroy();
}

}  // namespace
