#pragma once
// An editor window opened inside a host window of the in-memory window system, with
// layers and controls that record what reaches them.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "base/dialogs/MessageBox.h"
#include "ui/core/CUfwControl.h"
#include "ui/core/CUfwDragData.h"
#include "ui/core/CUfwDrawContext.h"
#include "ui/core/CUfwMouse.h"
#include "ui/core/CUfwVstEditor.h"
#include "ui/core/CUfwWindowLayer.h"
#include "ui/platform/HeadlessWindowSystem.h"

namespace UfwTest {

using Ufw::NativeEventType;

// What a receiver was told, as text: "down 3,4", "lost", "key 28", ...
using Log = std::vector<std::string>;

inline std::string Point(const char* what, int x, int y) {
  return std::string(what) + " " + std::to_string(x) + "," + std::to_string(y);
}

// A control that fills its rectangle with one colour and records its events.
class TestControl : public CUfwControl {
 public:
  TestControl(const char* name, uint32_t colour, Log* log) : m_name(name), m_colour(colour), m_log(log) {}

  bool handleDown = true;
  bool takeCaptureOnDown = false;

  void Draw(CUfwDrawContext* ctx) override {
    if (ctx == nullptr || !m_visible) return;
    ctx->SetBrushColor(m_colour);
    ctx->FillRectI(m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top);
  }
  bool OnLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers) override {
    Add(Point("down", x, y));
    if (takeCaptureOnDown && m_owner != nullptr) mouse->SetCapture(this, m_owner->GetWindow());
    return handleDown;
  }
  bool OnLButtonDblClk(CUfwMouse*, int x, int y, UfwKeyModifiers) override {
    Add(Point("dblclk", x, y));
    return true;
  }
  bool OnLButtonUp(CUfwMouse* mouse, int x, int y, UfwKeyModifiers) override {
    Add(Point("up", x, y));
    if (mouse->GetCaptureHolder() == this) mouse->ReleaseCapture();
    return true;
  }
  bool OnMouseMove(CUfwMouse*, int x, int y, UfwKeyModifiers) override {
    Add(Point("move", x, y));
    ApplyCursor();
    return true;
  }
  bool OnCaptureLost(CUfwMouse*) override {
    Add("lost");
    return true;
  }
  void HandleKeyFocusSet() override { Add("focus set"); }
  void HandleKeyFocusKilled() override { Add("focus killed"); }
  bool HandleKeyDown(UfwFocusKeyCode code, int, UfwKeyModifiers) override {
    Add("key " + std::to_string(code));
    return true;
  }
  bool HandleKeyRepeat(UfwFocusKeyCode code, int, UfwKeyModifiers) override {
    Add("repeat " + std::to_string(code));
    return true;
  }
  bool HandleChar(int c) override {
    Add("char " + std::to_string(c));
    return true;
  }

  // Drags: logged with their control-coordinate point; taken with dragEffect when it is
  // not 0. A drop also logs the dragged paths.
  UfwDragEffect dragEffect = 0;
  bool OnDragEnter(CUfwDragData*, void*, int x, int y, UfwKeyModifiers, UfwDragEffect* effect) override {
    return Drag(Point("drag enter", x, y), effect);
  }
  bool OnDragOver(CUfwDragData*, void*, int x, int y, UfwKeyModifiers, UfwDragEffect* effect) override {
    return Drag(Point("drag over", x, y), effect);
  }
  bool OnDragLeave(void*) override {
    Add("drag leave");
    return true;
  }
  bool OnDrop(CUfwDragData* data, void*, int x, int y, UfwKeyModifiers, UfwDragEffect* effect) override {
    std::string text = Point("drop", x, y);
    for (int i = 0; data != nullptr && i < data->GetItemCount(); ++i) text += std::string(" ") + data->GetItem(i)->name;
    return Drag(text, effect);
  }

  // Created, added, shown and enabled.
  void Place(CUfwWindowLayer* layer, int x, int y, int w, int h, int id = 0) {
    Create(x, y, w, h, id);
    Show(false);
    Enable(false);
    layer->AddControl(this, false);
  }

 protected:
  void Add(const std::string& text) {
    if (m_log != nullptr) m_log->push_back(m_name + " " + text);
  }
  bool Drag(const std::string& text, UfwDragEffect* effect) {
    Add(text);
    if (dragEffect == 0) return false;
    *effect = dragEffect;
    return true;
  }

 private:
  std::string m_name;
  uint32_t m_colour;
  Log* m_log;
};

// A layer that records what no control took.
class TestLayer : public CUfwWindowLayer {
 public:
  TestLayer(const char* name, Log* log) : m_name(name), m_log(log) {}
  bool vetoTearDown = false;

  bool OnLButtonDown(CUfwMouse*, int x, int y, UfwKeyModifiers) override { return Add(Point("down", x, y)); }
  bool OnLButtonUp(CUfwMouse*, int x, int y, UfwKeyModifiers) override { return Add(Point("up", x, y)); }
  bool OnMouseMove(CUfwMouse*, int x, int y, UfwKeyModifiers) override { return Add(Point("move", x, y)); }
  bool OnCaptureLost(CUfwMouse*) override { return Add("lost"); }
  // Drags that no control took; the layer never takes them itself.
  bool OnDragEnter(CUfwDragData*, void*, int x, int y, UfwKeyModifiers, UfwDragEffect*) override {
    Add(Point("drag enter", x, y));
    return false;
  }
  bool OnDragLeave(void*) override {
    Add("drag leave");
    return false;
  }
  bool OnDrop(CUfwDragData*, void*, int x, int y, UfwKeyModifiers, UfwDragEffect*) override {
    Add(Point("drop", x, y));
    return false;
  }
  bool TearDownLayers() override { return !vetoTearDown; }

  bool handles = true;

 private:
  bool Add(const std::string& text) {
    if (m_log != nullptr) m_log->push_back(m_name + " " + text);
    return handles;
  }
  std::string m_name;
  Log* m_log;
};

class TestEditor : public CUfwVstEditor {
 public:
  explicit TestEditor(int width = 200, int height = 120) : CUfwVstEditor(nullptr) {
    SetEditorRect(CUfwRect{0, 0, width, height});
    SetThreadOption(false);
  }
  std::atomic<int> idleCalls{0};  // the repaint thread counts
  void OnIdle() override {
    ++idleCalls;
    Update();
  }
};

// Host at screen (100, 50); the editor fills it.
class EditorTest : public ::testing::Test {
 protected:
  static constexpr int kHostX = 100, kHostY = 50;

  void SetUp() override {
    host = system.AddHostWindow(kHostX, kHostY, 400, 300);
    editor = std::make_unique<TestEditor>();
    editor->open(reinterpret_cast<void*>(host));
    native = system.Find(editor->GetNativeWindow() != nullptr ? editor->GetNativeWindow()->Id() : 0);
    ASSERT_NE(native, nullptr);
  }
  void TearDown() override {
    if (editor) editor->close();
    EXPECT_EQ(boxes.Unscripted(), 0);
  }

  // A visible layer of the editor with a white opaque background.
  std::unique_ptr<TestLayer> AddLayer(const char* name, int x, int y, int w, int h) {
    auto layer = std::make_unique<TestLayer>(name, &log);
    EXPECT_TRUE(layer->Create(x, y, w, h, editor.get()));
    layer->Show(true);
    return layer;
  }

  void Mouse(NativeEventType type, int x, int y, int mods = 0) { native->Inject(native->MouseEvent(type, x, y, mods)); }
  void Click(int x, int y) {
    Mouse(NativeEventType::LButtonDown, x, y);
    Mouse(NativeEventType::LButtonUp, x, y);
  }
  void Key(NativeEventType type, int code, int mods = 0) { native->Inject(native->KeyEvent(type, code, mods)); }
  void Char(int c) { native->Inject(native->CharEvent(c)); }

  UfwHeadless::HeadlessWindowSystem system;
  Ufw::ScopedNativeWindowSystem scope{system};
  Ufw::ScriptedMessageBoxes boxes;
  Ufw::ScopedMessageBoxBackend boxScope{boxes};
  uintptr_t host = 0;
  std::unique_ptr<TestEditor> editor;
  UfwHeadless::HeadlessWindow* native = nullptr;
  Log log;
};

}  // namespace UfwTest
