// Drags of files from other programs: the use count that lets windows take them, the drag
// data, the routing through layers and controls, the effects answered, and the file list
// of an X drag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/EditorFixture.h"
#include "ui/core/CUfwDragData.h"
#include "ui/core/CUfwOffscreenContext.h"
#include "ui/platform/InputTranslation.h"

namespace UfwTest {
namespace {

using Files = std::vector<std::string>;

// The editor with the drag-and-drop use count held, as the editor's Init takes it.
class DragDropTest : public EditorTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(UfwOleAcquire());
    EditorTest::SetUp();
    layer = AddLayer("layer", 0, 0, 200, 120);
    a.Place(layer.get(), 10, 10, 40, 20);
    b.Place(layer.get(), 60, 10, 40, 20);
  }
  void TearDown() override {
    a.Destroy();
    b.Destroy();
    layer.reset();
    EditorTest::TearDown();
    UfwOleRelease();
  }
  int Drag(NativeEventType type, int x, int y, const Files& files = {}, int mods = 0) {
    return native->InjectDrag(type, x, y, files, mods);
  }

  std::unique_ptr<TestLayer> layer;
  TestControl a{"a", 0xFF800000, &log};
  TestControl b{"b", 0xFF008000, &log};
};

TEST_F(DragDropTest, TheOpenedEditorTakesDrops) {
  EXPECT_TRUE(editor->HasDropTarget());
  EXPECT_TRUE(native->AcceptsDrops());
}

TEST_F(DragDropTest, ADragMovingBetweenControlsLeavesOneAndEntersTheNext) {
  a.dragEffect = b.dragEffect = kUfwDragEffectCopy;
  EXPECT_EQ(Drag(NativeEventType::DragEnter, 15, 15), kUfwDragEffectCopy);
  EXPECT_EQ(Drag(NativeEventType::DragOver, 20, 16), kUfwDragEffectCopy);
  EXPECT_EQ(Drag(NativeEventType::DragOver, 65, 15), kUfwDragEffectCopy);
  // Between the controls nobody takes it: the layer hears it, the drag is refused.
  EXPECT_EQ(Drag(NativeEventType::DragOver, 55, 15), kUfwDragEffectNone);
  EXPECT_EQ(Drag(NativeEventType::DragOver, 70, 20), kUfwDragEffectCopy);
  Drag(NativeEventType::DragLeave, 0, 0);
  EXPECT_EQ(log, (Log{"a drag enter 5,5", "a drag over 10,6", "a drag leave", "b drag enter 5,5", "b drag leave",
                      "b drag enter 10,10", "b drag leave", "layer drag leave"}));
  EXPECT_FALSE(a.GetDragInside());
  EXPECT_FALSE(b.GetDragInside());
}

TEST_F(DragDropTest, ADropGoesToTheControlUnderThePointAndEndsTheOthersDrag) {
  b.dragEffect = kUfwDragEffectMove;
  Drag(NativeEventType::DragEnter, 15, 15);
  EXPECT_TRUE(a.GetDragInside());
  EXPECT_EQ(Drag(NativeEventType::Drop, 62, 14, {"/tmp/one.q70"}), kUfwDragEffectMove);
  EXPECT_EQ(log, (Log{"a drag enter 5,5", "layer drag enter 15,15", "b drop 2,4 /tmp/one.q70", "a drag leave"}));
  EXPECT_FALSE(a.GetDragInside());
  EXPECT_FALSE(b.GetDragInside());
}

TEST_F(DragDropTest, HiddenControlsAndPlacesWithoutControlsGoToTheLayer) {
  a.dragEffect = kUfwDragEffectCopy;
  a.Hide(false);
  EXPECT_EQ(Drag(NativeEventType::Drop, 15, 15), kUfwDragEffectNone);
  EXPECT_EQ(log, (Log{"layer drop 15,15"}));
}

TEST_F(DragDropTest, LayersAreAskedInTheOrderTheyWereAdded) {
  // Unlike clicks, which reach the topmost layer first.
  auto top = AddLayer("top", 0, 0, 200, 120);
  TestControl c{"c", 0xFF000080, &log};
  c.Place(top.get(), 10, 10, 40, 20);
  a.dragEffect = kUfwDragEffectLink;
  c.dragEffect = kUfwDragEffectCopy;
  EXPECT_EQ(Drag(NativeEventType::DragEnter, 15, 15), kUfwDragEffectLink);
  EXPECT_EQ(log, (Log{"a drag enter 5,5"}));
  a.dragEffect = 0;
  log.clear();
  EXPECT_EQ(Drag(NativeEventType::DragOver, 16, 15), kUfwDragEffectCopy);
  EXPECT_EQ(log, (Log{"a drag over 6,5", "c drag enter 6,5"}));
  c.Destroy();
}

TEST_F(DragDropTest, TheEffectAnsweredIsPassedOnAndAnyOtherRefuses) {
  const struct {
    UfwDragEffect answered, reported;
  } cases[] = {{0, kUfwDragEffectNone}, {1, kUfwDragEffectMove}, {2, kUfwDragEffectCopy},
               {3, kUfwDragEffectLink}, {4, kUfwDragEffectNone}, {-1, kUfwDragEffectNone}};
  for (const auto& c : cases) {
    a.dragEffect = c.answered;
    EXPECT_EQ(Drag(NativeEventType::Drop, 15, 15), c.reported) << c.answered;
  }
}

// Keeps what the drag data held during each call.
class DataControl : public CUfwControl {
 public:
  struct Seen {
    bool later;
    bool created;
    bool picture;
    std::vector<UfwDragDataItem> items;
    int mods;
    void* token;
  };
  std::vector<Seen> seen;

  bool OnDragEnter(CUfwDragData* d, void* t, int, int, UfwKeyModifiers m, UfwDragEffect* e) override {
    return Keep(d, t, m, e);
  }
  bool OnDragOver(CUfwDragData* d, void* t, int, int, UfwKeyModifiers m, UfwDragEffect* e) override {
    return Keep(d, t, m, e);
  }
  bool OnDrop(CUfwDragData* d, void* t, int, int, UfwKeyModifiers m, UfwDragEffect* e) override {
    return Keep(d, t, m, e);
  }

 private:
  bool Keep(CUfwDragData* data, void* token, UfwKeyModifiers mods, UfwDragEffect* effect) {
    Seen s{data->IsLaterEvent(), data->IsCreated(), data->GetOffscreen() != nullptr, {}, mods, token};
    for (int i = 0; i < data->GetItemCount(); ++i) s.items.push_back(*data->GetItem(i));
    seen.push_back(s);
    *effect = kUfwDragEffectCopy;
    return true;
  }
};

TEST_F(DragDropTest, DraggedFilesBecomeFileItemsInOrder) {
  DataControl d;
  d.Create(120, 10, 40, 20, 0);
  d.Show(false);
  d.Enable(false);
  layer->AddControl(&d, false);
  const std::string tooLong = "/" + std::string(kUfwDragNameSize - 1, 'x');
  const Files files = {"/home/me/One.q70", tooLong, "/home/me/two words.pcg"};
  Drag(NativeEventType::DragEnter, 125, 15, files, 2);
  Drag(NativeEventType::DragOver, 126, 15, files, 1);
  Drag(NativeEventType::Drop, 126, 15, files, 0);
  ASSERT_EQ(d.seen.size(), 3u);
  EXPECT_FALSE(d.seen[0].later);
  EXPECT_TRUE(d.seen[1].later);
  EXPECT_TRUE(d.seen[2].later);
  EXPECT_EQ(d.seen[0].mods, 2);
  EXPECT_EQ(d.seen[1].mods, 1);
  for (const auto& s : d.seen) {
    EXPECT_TRUE(s.created);
    EXPECT_TRUE(s.picture);
    EXPECT_EQ(s.token, UfwOleToken());
    // A path too long for an item is left out.
    ASSERT_EQ(s.items.size(), 2u);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(s.items[i].format, kUfwDragFormatFiles);
      EXPECT_EQ(s.items[i].index, i);
      EXPECT_EQ(s.items[i].data, nullptr);
      EXPECT_EQ(s.items[i].size, 0);
    }
    EXPECT_STREQ(s.items[0].name, "/home/me/One.q70");
    EXPECT_STREQ(s.items[1].name, "/home/me/two words.pcg");
  }
  d.Destroy();
}

TEST_F(DragDropTest, ClosingTheLayersStopsTakingDrops) {
  a.dragEffect = kUfwDragEffectCopy;
  {
    CUfwUiAutoLock hold(*editor->GetUiLock());
    editor->DestroyLayers();
  }
  EXPECT_FALSE(editor->HasDropTarget());
  EXPECT_FALSE(native->AcceptsDrops());
  EXPECT_EQ(Drag(NativeEventType::DragEnter, 15, 15), kUfwDragEffectNone);
  EXPECT_TRUE(log.empty());
}

TEST_F(EditorTest, WithoutTheUseCountNoWindowTakesDrops) {
  EXPECT_EQ(UfwOleToken(), nullptr);
  EXPECT_FALSE(editor->HasDropTarget());
  EXPECT_FALSE(native->AcceptsDrops());
  EXPECT_FALSE(editor->RegisterDropTarget());
  EXPECT_EQ(native->InjectDrag(NativeEventType::DragEnter, 5, 5, {"/a"}), kUfwDragEffectNone);

  // Registered while it was held, then given back: the drag is refused unheard.
  ASSERT_TRUE(UfwOleAcquire());
  ASSERT_TRUE(UfwOleAcquire());
  EXPECT_TRUE(editor->RegisterDropTarget());
  UfwOleRelease();
  EXPECT_NE(UfwOleToken(), nullptr);
  UfwOleRelease();
  EXPECT_EQ(UfwOleToken(), nullptr);
  auto layer = AddLayer("layer", 0, 0, 200, 120);
  TestControl c{"c", 0xFF000080, &log};
  c.Place(layer.get(), 0, 0, 50, 50);
  c.dragEffect = kUfwDragEffectCopy;
  EXPECT_EQ(native->InjectDrag(NativeEventType::DragEnter, 5, 5, {"/a"}), kUfwDragEffectNone);
  EXPECT_TRUE(log.empty());
  c.Destroy();
}

TEST(UriList, FileUrisOfThisMachineBecomeDecodedPaths) {
  const struct {
    const char* list;
    Files paths;
  } cases[] = {
      {"file:///home/me/a.q70\r\nfile:///tmp/b.pcg\r\n", {"/home/me/a.q70", "/tmp/b.pcg"}},
      {"file:///home/me/two%20words%2Bplus.q70", {"/home/me/two words+plus.q70"}},
      {"FILE://localhost/x\nfile://box/y\nfile://other/z", {"/x", "/y"}},
      {"file:/short/form\n", {"/short/form"}},
      {"# a comment\r\nhttp://example.org/a.q70\r\nfile:///ok\r\n", {"/ok"}},
      {"file:///bad%2\nfile:///bad%zz\nfile:///nul%00byte\nfile:///fine", {"/fine"}},
      {"file://nohostslash\nfile:relative\n", {}},
      {"file:///caf%C3%A9?query#frag", {"/caf\xC3\xA9"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Ufw::FilePathsOfUriList(c.list, "box"), c.paths) << c.list;
}

}  // namespace
}  // namespace UfwTest
