#pragma once
// The framework's drawing surface: one native window, a root layer holding the composed
// picture of the whole client area, the layers stacked over it (first added at the
// bottom) and the record of areas still to be composed. Mouse events enter through the
// screen-coordinate operations and go to the layers from the top down.
#include <atomic>
#include <cstddef>
#include <vector>

#include "ui/core/CUfwKeyFocus.h"
#include "ui/core/UfwGeometry.h"
#include "ui/core/UfwListeners.h"
#include "ui/core/UfwNativeFocus.h"

class CUfwDragData;
class CUfwDrawContext;
class CUfwDropTarget;
class CUfwPopupMenu;
class CUfwSemaphore;
class CUfwUiLock;
class CUfwWindowLayer;

namespace Ufw {
class INativeWindow;
struct NativeEvent;
}

class CUfwWindow : public CUfwMouseListener, public CUfwDragListener {
 public:
  CUfwWindow();
  ~CUfwWindow() override;
  CUfwWindow(const CUfwWindow&) = delete;
  CUfwWindow& operator=(const CUfwWindow&) = delete;

  // Client-coordinate mouse operations: routed to the layers.
  bool OnLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnLButtonDblClk(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnLButtonUp(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnRButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnRButtonDblClk(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnRButtonUp(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnMButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnMButtonDblClk(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnMButtonUp(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnMouseMove(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  // Screen forms: record the event, convert, and call the client form.
  bool OnScreenLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnScreenLButtonDblClk(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnScreenLButtonUp(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnScreenRButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnScreenRButtonDblClk(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnScreenRButtonUp(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnScreenMButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnScreenMButtonDblClk(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnScreenMButtonUp(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnScreenMouseMove(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnMouseWheel(CUfwMouse* mouse, int x, int y, int zero, int delta, UfwKeyModifiers mods) override;
  bool OnScreenMouseWheel(CUfwMouse* mouse, int x, int y, int zero, int delta, UfwKeyModifiers mods) override;

  // Drags in screen coordinates: the visible layers are asked in the order they were added;
  // when none takes the drag, the window's own client-coordinate operation answers.
  bool OnScreenDragEnter(CUfwDragData* data, void* token, int x, int y, UfwKeyModifiers mods,
                         UfwDragEffect* effect) override;
  bool OnScreenDragOver(CUfwDragData* data, void* token, int x, int y, UfwKeyModifiers mods,
                        UfwDragEffect* effect) override;
  bool OnScreenDragLeave(void* token) override;
  bool OnScreenDrop(CUfwDragData* data, void* token, int x, int y, UfwKeyModifiers mods,
                    UfwDragEffect* effect) override;

  virtual bool Destroy();
  virtual bool Show();
  virtual bool Hide();
  // Our windows live inside the host's: they never raise or minimise the host.
  virtual bool BringToFront() { return false; }

  // Makes composed pixels visible (null: the client area). The base asks for a repaint.
  // Nothing reaches the screen while presents are held: a window that opens shows its
  // first complete picture, never the parts before it.
  virtual void Present(const CUfwRect* rect);
  void HoldPresents(bool hold) { m_presentsHeld = hold; }
  bool PresentsHeld() const { return m_presentsHeld; }
  // Records an area to compose at the next Update (null: the client area).
  virtual void Invalidate(const CUfwRect* rect);
  // Composes the recorded areas now.
  virtual void Update();
  // Something changed that the next idle step shows (a window with an idle thread wakes it).
  virtual void RequestIdle() {}
  virtual bool GetWindowRect(CUfwRect* rect);
  virtual bool GetClientRect(CUfwRect* rect);
  virtual bool SetClientSize(int width, int height);
  virtual bool CreateLayers();
  virtual bool DestroyLayers();
  virtual void DeleteThis() { delete this; }
  // Copies the rect from the composed picture into ctx.
  virtual void OnPaint(CUfwDrawContext* ctx, const CUfwRect* rect);
  virtual void DrawTo(CUfwDrawContext* ctx, const CUfwRect* rect);

  virtual void OnActivate() {}
  virtual void OnDeactivate() {}
  virtual void OnSizing(int*, int*) {}
  virtual void OnSize(int width, int height);
  virtual void OnMoving(int*, int*) {}
  virtual void OnMove(int, int) {}
  virtual bool OnClose() { return true; }
  virtual bool OnTimer() { return true; }

  // Converts in place; false without a native window.
  bool ScreenToClient(CUfwPoint* point);
  bool ClientToScreen(CUfwPoint* point);

  bool AddLayer(CUfwWindowLayer* layer, bool redraw);
  bool RemoveLayer(CUfwWindowLayer* layer, bool redraw);
  void RemoveAllLayers(bool redraw);
  CUfwWindowLayer* GetLayer(int index) const;
  int GetLayerCount() const { return static_cast<int>(m_layers.size()); }
  CUfwWindowLayer* GetRootLayer() const { return m_rootLayer; }

  // Composes the visible layers over the cleared rect of the root layer and presents it;
  // with now false only records the rect. False without a root layer.
  bool Compose(const CUfwRect* rect, bool now);
  void RecordMouseEvent(int screenX, int screenY, UfwKeyModifiers mods);
  // Lets drags from other programs reach this window; nothing without the drag-and-drop
  // use count (UfwOleAcquire) or a native window.
  bool RegisterDropTarget();
  // Drops the window's target: drags are refused from now on.
  void ReleaseDropTarget();
  bool HasDropTarget() const { return m_dropTarget != nullptr; }
  // A drag event of the native window; answers the effect granted.
  UfwDragEffect OnNativeDrag(const Ufw::NativeEvent& event);
  // 0: one bounding rectangle; 1: a list of rectangles.
  void SetInvalidationMode(int mode);
  int GetInvalidationMode() const { return m_invalidationMode; }
  // The areas recorded so far (tests and diagnostics).
  std::vector<CUfwRect> GetDirtyAreas();

  bool SetKeyFocus(CUfwKeyFocusListener* listener);
  // Null releases whoever holds it.
  void ReleaseKeyFocus(CUfwKeyFocusListener* listener);
  bool HasKeyFocus(const CUfwKeyFocusListener* listener) const;
  CUfwKeyFocus* GetKeyFocus() const { return m_keyFocus; }

  // The native window (the handle of the window system); null while there is none.
  Ufw::INativeWindow* GetNativeWindow() const { return m_native; }
  // The target that stands for this window itself when it takes the keyboard.
  IUfwFocusTarget* GetFocusTarget() { return &m_focusTarget; }
  // The lock that guards this window's layers and controls; null when nobody else
  // draws into them.
  virtual CUfwUiLock* GetUiLock() { return nullptr; }

 protected:
  CUfwWindow* m_parent = nullptr;
  // Set and cleared on the window thread; the repaint thread may already be painting the
  // first picture while the window is made.
  std::atomic<Ufw::INativeWindow*> m_native{nullptr};
  CUfwPopupMenu* m_menu = nullptr;
  CUfwWindowLayer* m_rootLayer = nullptr;
  std::vector<CUfwWindowLayer*> m_layers;
  CUfwRect m_dirtyRect{0, 0, 0, 0};
  static constexpr std::size_t kMaxDirtyAreas = 256;
  std::vector<CUfwRect> m_dirtyList;
  int m_invalidationMode = 0;
  std::atomic<bool> m_presentsHeld{false};
  CUfwSemaphore* m_dirtyLock = nullptr;
  CUfwKeyFocus* m_keyFocus = nullptr;
  CUfwDropTarget* m_dropTarget = nullptr;

 private:
  class FocusTarget final : public IUfwFocusTarget {
   public:
    explicit FocusTarget(CUfwWindow* window) : m_window(window) {}
    Ufw::INativeWindow* FocusWindow() override { return m_window->m_native; }
    void OnNativeFocusSet() override {}
    void OnNativeFocusKilled() override {}

   private:
    CUfwWindow* m_window;
  };

  template <typename Dispatch>
  bool RouteToLayers(int x, int y, Dispatch dispatch);
  template <typename Ask>
  bool AskLayersForDrag(Ask ask);
  CUfwPoint ClientPointOf(int screenX, int screenY);
  template <typename Client>
  bool FromScreen(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods, Client client);

  // Before the root layer is drawn in: it draws in the native window's frame memory where
  // the window has it (no copy at each present, and no window-sized block of our own to
  // fault in at the first picture), after the display has read the last picture from it.
  void PrepareRootForDrawing();

  FocusTarget m_focusTarget{this};
  // The root layer has been drawn in (what it holds goes along into frame memory).
  bool m_rootComposed = false;
};
