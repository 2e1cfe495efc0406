// The effect editor in an editor window under a private X server, painted by the
// editor's repaint thread, with a screenshot of an effect type of each family of the
// effect list.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>

#include "editor/pages/kit/EffectEditLayer.h"
#include "tests/pages_x11/PagesX11Fixture.h"

namespace UfwX11Test {
namespace {

// Wide enough for the effect editor of the program's insert effect.
class EffectEditorX11 : public PagesX11 {
 protected:
  EffectEditorX11() : PagesX11(820, 530) {}
};

TEST_F(EffectEditorX11, TheEffectEditorShowsTheRowsOfATypeOfEachFamily) {
  synth->SetMode(kModeProgramEdit);
  auto layer = std::make_unique<EffectEditLayer>(synth.get(), 3, 0);
  EffectEditLayer* fx = layer.get();
  {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    ASSERT_TRUE(fx->Init(editor.get()));
    fx->RequestRebuild();
  }
  Adopt(std::move(layer));
  const int width = fx->GetWidth(), height = fx->GetHeight();
  ASSERT_GT(width, 0);
  // One type of each family of the effect list.
  for (int type : {1, 16, 32, 41, 52, 58}) {
    {
      CUfwUiAutoLock hold(*editor->GetUiLock());
      fx->ResolveSection(3, 0x1E00)->SetValue(0x1E00, type);
    }
    ASSERT_TRUE(Settle());
    {
      CUfwUiAutoLock hold(*editor->GetUiLock());
      EXPECT_FALSE(fx->IsRebuildRequested());
      EXPECT_GT(fx->GetBindingCount(), 0u) << "type " << type;
    }
    char name[48];
    snprintf(name, sizeof name, "effect-editor-type-%02d.png", type);
    const std::string pixels = Screenshot(name, width, height);
    // The rows' labels are drawn over the sub-tab background: the picture is not one colour.
    std::set<uint32_t> colours;
    for (int y = 8; y < 80; y += 3)
      for (int x = 8; x < 180; x += 3) colours.insert(PixelRgb(pixels, width, x, y));
    EXPECT_GT(colours.size(), 3u) << "type " << type;
  }
}

}  // namespace
}  // namespace UfwX11Test
