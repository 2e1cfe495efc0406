#pragma once
// The base of every control: a rectangle inside a layer with an integer value and range,
// visibility, enabled and key-focus state, a focus frame, a cursor, and one listener (the
// page that made it) to which it reports. Controls never change their parameter
// themselves: the page writes the model and the model's echo sets the control.
#include <cstdint>

#include "ui/core/UfwGeometry.h"
#include "ui/core/UfwListeners.h"

class CUfwBmp;
class CUfwDrawContext;
class CUfwWindowLayer;

class CUfwControl : public CUfwMouseListener,
                    public CUfwKeyListener,
                    public CUfwKeyFocusListener,
                    public CUfwDragListener {
 public:
  static constexpr uint32_t kDefaultFocusColour = 0xFFBDFF00;

  CUfwControl();
  ~CUfwControl() override;
  CUfwControl(const CUfwControl&) = delete;
  CUfwControl& operator=(const CUfwControl&) = delete;

  // While the control holds the capture the screen forms reach it; left-button forms act
  // only when it is enabled. The point goes to its own coordinates.
  bool OnScreenLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnScreenLButtonDblClk(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnScreenLButtonUp(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnScreenMouseMove(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;

  // Key focus: the listener is asked first, then the control's Handle operation.
  void OnKeyFocusSet(CUfwKeyFocus* focus) override;
  void OnKeyFocusKilled(CUfwKeyFocus* focus) override;
  bool OnFocusKeyDown(CUfwKeyFocus* focus, UfwFocusKeyCode code, int data, UfwKeyModifiers mods) override;
  bool OnFocusKeyRepeat(CUfwKeyFocus* focus, UfwFocusKeyCode code, int data, UfwKeyModifiers mods) override;
  bool OnFocusKeyUp(CUfwKeyFocus* focus, UfwFocusKeyCode code, int data, UfwKeyModifiers mods) override;
  bool OnFocusChar(CUfwKeyFocus* focus, int character) override;
  bool ContainsScreenPoint(int x, int y) override;

  virtual void Reset() {}
  virtual bool Destroy();
  virtual bool Move(int x, int y, bool redraw);
  virtual bool Resize(int width, int height, bool redraw);
  // The base erases its rectangle (transparent on an offscreen) when visible.
  virtual void Draw(CUfwDrawContext* ctx);
  virtual void DrawFocusFrame(CUfwDrawContext* ctx);
  virtual void Erase(CUfwDrawContext*) {}
  // Draws into the owner layer's offscreen when it needs it (or force) and composes the
  // area, now or at the window's next Update.
  virtual void Update(bool force, bool now);
  virtual void Refresh(int elapsedMs) { Redraw(elapsedMs); }
  virtual void Redraw(int) { Update(false, false); }
  virtual void SetOverlayBitmap(CUfwBmp*, bool) {}
  virtual bool Show(bool redraw);
  virtual bool Hide(bool redraw);
  virtual float GetFloatValue() { return m_floatValue; }
  virtual void SetFloatValue(float value, bool) { m_floatValue = value; }
  virtual float GetFloatAux() { return m_floatAux; }
  virtual void SetFloatAux(float value) { m_floatAux = value; }
  virtual float GetFloatScale() { return m_floatScale; }
  virtual void SetFloatScale(float value) { m_floatScale = value; }
  virtual int GetValue() { return m_value; }
  virtual void SetValue(int value, bool) { m_value = value; }
  virtual int GetMin() { return m_min; }
  virtual void SetMin(int value, bool) { m_min = value; }
  virtual int GetMax() { return m_max; }
  virtual void SetMax(int value, bool) { m_max = value; }
  virtual const void* GetText() { return nullptr; }
  virtual void SetText(const void*, bool) {}
  virtual void DetachFromLayer(CUfwWindowLayer*) { m_owner = nullptr; }
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void HandleKeyFocusSet() {}
  virtual void HandleKeyFocusKilled() {}
  virtual bool HandleKeyDown(UfwFocusKeyCode, int, UfwKeyModifiers) { return false; }
  virtual bool HandleKeyRepeat(UfwFocusKeyCode, int, UfwKeyModifiers) { return false; }
  virtual bool HandleKeyUp(UfwFocusKeyCode, int, UfwKeyModifiers) { return false; }
  virtual bool HandleChar(int) { return false; }

  bool Create(int x, int y, int width, int height, int id);
  bool Enable(bool redraw);
  bool Disable(bool redraw);
  void SetFocusFrameWidth(int width);
  void JoinKeyFocusOrder(int order);
  void LeaveKeyFocusOrder();
  void ReleaseAnyKeyFocus();
  bool HasKeyFocus() const;
  void ApplyCursor();
  // 1.0 for steps close together; slower movements give finer steps (down to 1/32).
  float GetStepFactor();
  // The time stamp of the user's input being handled, or the clock outside input. A drag
  // is timed by it so that its steps follow the hand, not how late the editor got to each
  // move (a busy machine, a slow host idle, an instrument's answer awaited in between).
  static uint32_t InputTime();
  // Marks the input being handled on this thread for its scope.
  class InputScope {
   public:
    explicit InputScope(uint32_t time);
    ~InputScope();
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;

   private:
    bool m_outer;
    uint32_t m_outerTime;
  };

  // Plain accessors of the state.
  const CUfwRect& GetRect() const { return m_rect; }
  const CUfwRect& GetInvalidateRect() const { return m_invalidateRect; }
  int GetId() const { return m_id; }
  int GetUserValue() const { return m_userValue; }
  void SetUserValue(int value) { m_userValue = value; }
  CUfwControlListener* GetListener() const { return m_listener; }
  void SetListener(CUfwControlListener* listener) { m_listener = listener; }
  CUfwWindowLayer* GetOwner() const { return m_owner; }
  void SetOwner(CUfwWindowLayer* layer) { m_owner = layer; }
  bool IsCreated() const { return m_created; }
  bool IsVisible() const { return m_visible; }
  bool IsEnabled() const { return m_enabled; }
  bool IsFocusable() const { return m_focusable; }
  void SetFocusable(bool focusable) { m_focusable = focusable; }
  bool NeedsRedraw() const { return m_needsRedraw; }
  void SetNeedsRedraw() { m_needsRedraw = true; }
  bool NeedsErase() const { return m_needsErase; }
  int GetCursorIndex() const { return m_cursorIndex; }
  void SetCursorIndex(int index) { m_cursorIndex = index; }
  uint32_t GetFocusColour() const { return m_focusColour; }
  void SetFocusColour(uint32_t argb) { m_focusColour = argb; }
  int GetKeyFocusOrder() const { return m_keyFocusOrder; }
  int GetFocusFrameWidth() const { return m_focusFrameWidth; }
  void SetShortFrame(bool on) { m_shortFrame = on; }
  bool GetDragInside() const { return m_dragInside; }
  void SetDragInside(bool inside) { m_dragInside = inside; }
  float GetDisabledAlpha() const { return m_disabledAlpha; }
  void SetDisabledAlpha(float alpha) { m_disabledAlpha = alpha; }

 protected:
  CUfwRect m_rect{0, 0, 0, 0};
  CUfwRect m_invalidateRect{0, 0, 0, 0};
  int m_id = 0;
  int m_userValue = 0;
  CUfwControlListener* m_listener = nullptr;
  CUfwWindowLayer* m_owner = nullptr;
  float m_floatValue = 0.0f;
  float m_floatAux = 0.0f;
  float m_floatScale = 1.0f;
  int m_value = 0;
  int m_min = 0;
  int m_max = 1;
  bool m_created = false;
  bool m_visible = false;
  bool m_enabled = false;
  bool m_unreadFlag = true;  // kept for derived controls; the base does not read it
  bool m_focusable = false;
  bool m_needsRedraw = true;
  bool m_needsErase = false;
  bool m_dragInside = false;
  int m_cursorIndex = -1;
  uint32_t m_focusColour = kDefaultFocusColour;
  int m_keyFocusOrder = -1;
  float m_disabledAlpha = 0.5f;
  uint32_t m_lastStepTime = 0;
  int m_focusFrameWidth = 0;
  bool m_shortFrame = false;

 private:
  template <typename Local>
  bool FromScreen(int x, int y, Local local);
  void GrowInvalidateRect();
};
