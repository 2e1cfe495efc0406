#pragma once
// A rectangular sheet of controls inside a window. Each layer owns an offscreen of its own
// size that its controls draw into; the window blends the visible layers' offscreens into
// its root layer. Nothing draws into a hidden layer, so the pages of an offscreen cost
// memory only once it has been seen. Mouse events go to the topmost visible layer under the point and, inside
// it, to its controls in the order they were added. Layers never delete their controls.
#include <vector>

#include "ui/core/UfwGeometry.h"
#include "ui/core/UfwListeners.h"

class CUfwControl;
class CUfwOffscreenContext;
class CUfwWindow;

class CUfwWindowLayer : public CUfwMouseListener,
                        public CUfwKeyListener,
                        public CUfwDragListener,
                        public CUfwKeyFocusListener {
 public:
  CUfwWindowLayer();
  ~CUfwWindowLayer() override;
  CUfwWindowLayer(const CUfwWindowLayer&) = delete;
  CUfwWindowLayer& operator=(const CUfwWindowLayer&) = delete;

  // Screen forms: only a layer holding the capture gets them; converted to layer
  // coordinates and dispatched.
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
  bool OnScreenMouseWheel(CUfwMouse* mouse, int x, int y, int zero, int delta, UfwKeyModifiers mods) override;

  // Drags in screen coordinates, converted to layer coordinates. The controls under the
  // point hear enter, over and leave in turn as the drag moves between them; what no
  // control takes goes to the layer's own operation.
  bool OnScreenDragEnter(CUfwDragData* data, void* token, int x, int y, UfwKeyModifiers mods,
                         UfwDragEffect* effect) override;
  bool OnScreenDragOver(CUfwDragData* data, void* token, int x, int y, UfwKeyModifiers mods,
                        UfwDragEffect* effect) override;
  bool OnScreenDragLeave(void* token) override;
  bool OnScreenDrop(CUfwDragData* data, void* token, int x, int y, UfwKeyModifiers mods,
                    UfwDragEffect* effect) override;

  virtual bool Create(int x, int y, int width, int height, CUfwWindow* window);
  virtual bool Destroy();
  virtual bool Resize(int width, int height, bool redraw);
  virtual bool Move(int x, int y, bool redraw);
  virtual bool Show(bool now);
  virtual bool Hide(bool now);
  virtual bool AddControl(CUfwControl* control, bool redraw);
  virtual bool RemoveControl(CUfwControl* control);
  virtual void RemoveAllControls();
  virtual void PresentAll();
  virtual void PresentRect(const CUfwRect* rect);
  // Hooks of derived pages: make and tear down their controls and child layers. A false
  // TearDownLayers keeps the layer as it is.
  virtual bool BuildLayers() { return true; }
  // Asked before Create: BuildLayers waits for the first Show, so that a page never seen
  // costs neither the time nor the memory of its controls.
  void BuildAtFirstShow() { m_buildAtShow = true; }
  // False while Create left the build for the first Show.
  bool IsBuilt() const { return m_created && !m_buildPending; }
  virtual bool TearDownLayers() { return true; }
  // Called by the window's RemoveLayer.
  virtual void Detach(CUfwWindow* window);
  virtual void OnResizing(int*, int*) {}
  virtual void OnResize(int, int) {}
  virtual void OnMoving(int*, int*) {}
  virtual void OnMove(int, int) {}
  // At Show, after draws were missed while hidden: the controls that missed theirs draw.
  virtual void DrawMissed();

  // Dispatch in layer coordinates: to the layer itself when it
  // holds the capture, else the first visible, enabled control under the point, else the
  // layer's own local operation.
  virtual bool DispatchLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods);
  virtual bool DispatchLButtonDblClk(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods);
  virtual bool DispatchLButtonUp(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods);
  virtual bool DispatchRButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods);
  virtual bool DispatchRButtonDblClk(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods);
  virtual bool DispatchRButtonUp(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods);
  virtual bool DispatchMButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods);
  virtual bool DispatchMButtonDblClk(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods);
  virtual bool DispatchMButtonUp(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods);
  virtual bool DispatchMouseMove(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods);
  virtual bool DispatchMouseWheel(CUfwMouse* mouse, int x, int y, int zero, int delta, UfwKeyModifiers mods);

  // Composition of an area given in layer coordinates.
  void ComposeRect(const CUfwRect* rect, bool now);
  void ComposeArea(int x, int y, int width, int height, bool now);
  void Redraw(bool now);
  bool ScreenToLayer(CUfwPoint* point);
  bool LayerToScreen(CUfwPoint* point);
  int GetWidth() const;
  int GetHeight() const;
  bool SetKeyFocus(CUfwKeyFocusListener* listener);
  void ReleaseKeyFocus(CUfwKeyFocusListener* listener);
  bool HasKeyFocus(const CUfwKeyFocusListener* listener) const;

  // Makes what Create left for the first Show (derived Show overrides that touch their
  // controls first call it); a no-op once built.
  virtual void BuildIfPending();

  // A control of this hidden layer left its drawing for when the layer is shown.
  void NoteDrawMissed() { m_drawMissed = true; }
  // The layer paints itself and every control at its next idle step: a control drawn
  // before that would be painted over.
  virtual bool RepaintsWhole() const { return false; }

  bool IsCreated() const { return m_created; }
  bool IsVisible() const { return m_visible; }
  const CUfwRect& GetRect() const { return m_rect; }
  CUfwWindow* GetWindow() const { return m_window; }
  CUfwOffscreenContext* GetOffscreen() const { return m_offscreen; }
  int GetControlCount() const { return static_cast<int>(m_controls.size()); }
  CUfwControl* GetControl(int index) const;
  // Used by the window's AddLayer.
  void SetWindow(CUfwWindow* window) { m_window = window; }
  // The window whose layer array holds this layer; a layer deleted while listed leaves it.
  void SetListedIn(CUfwWindow* window) { m_listedIn = window; }

 protected:
  bool m_created = false;
  CUfwRect m_rect{0, 0, 0, 0};
  CUfwWindow* m_window = nullptr;
  CUfwOffscreenContext* m_offscreen = nullptr;
  bool m_visible = false;
  bool m_drawMissed = false;
  float m_opacity = 1.0f;  // kept for derived layers; the framework does not read it
  std::vector<CUfwControl*> m_controls;

 private:
  CUfwWindow* m_listedIn = nullptr;
  bool m_buildAtShow = false;
  bool m_buildPending = false;
  template <typename Local, typename OnControl>
  bool Dispatch(int x, int y, Local local, OnControl onControl);
  template <typename Dispatcher>
  bool FromScreen(int x, int y, Dispatcher dispatch);
  void DetachControl(CUfwControl* control);
  // The visible controls, in add order, still listed when their turn comes.
  template <typename Visit>
  void ForEachVisibleControl(Visit visit);
  // Every control the drag is over hears it leave.
  void EndControlDrags(void* token);
};
