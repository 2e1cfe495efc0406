#pragma once
// The framework's event vocabulary: every receiver of mouse, key, key-focus and drag
// events implements these interfaces, and every default answers "not handled".
#include <cstdint>

class CUfwMouse;
class CUfwKey;
class CUfwKeyFocus;
class CUfwControl;
class CUfwDragData;

// Bit 0 Shift, bit 1 Ctrl, bit 2 Alt.
using UfwKeyModifiers = int;
enum : int { kUfwShift = 1, kUfwCtrl = 2, kUfwAlt = 4 };

// Key codes through the key focus: the arrows are 28 left, 29 right, 30 up, 31 down and
// Delete is 127; every other virtual-key code is passed unchanged (8, 13, 27, ...).
using UfwFocusKeyCode = int;
enum : int { kUfwKeyLeft = 28, kUfwKeyRight = 29, kUfwKeyUp = 30, kUfwKeyDown = 31, kUfwKeyDelete = 127 };
UfwFocusKeyCode UfwFocusKeyCodeOf(int virtualKey);

// 1 move, 2 copy, 3 link, anything else none.
using UfwDragEffect = int;

// Value reports sent while the button is still held carry this bit.
constexpr uint32_t kUfwGestureBit = 0x80000000u;

class CUfwMouseListener {
 public:
  virtual ~CUfwMouseListener() = default;
  virtual bool OnLButtonDown(CUfwMouse*, int, int, UfwKeyModifiers) { return false; }
  virtual bool OnLButtonDblClk(CUfwMouse*, int, int, UfwKeyModifiers) { return false; }
  virtual bool OnLButtonUp(CUfwMouse*, int, int, UfwKeyModifiers) { return false; }
  virtual bool OnRButtonDown(CUfwMouse*, int, int, UfwKeyModifiers) { return false; }
  virtual bool OnRButtonDblClk(CUfwMouse*, int, int, UfwKeyModifiers) { return false; }
  virtual bool OnRButtonUp(CUfwMouse*, int, int, UfwKeyModifiers) { return false; }
  virtual bool OnMButtonDown(CUfwMouse*, int, int, UfwKeyModifiers) { return false; }
  virtual bool OnMButtonDblClk(CUfwMouse*, int, int, UfwKeyModifiers) { return false; }
  virtual bool OnMButtonUp(CUfwMouse*, int, int, UfwKeyModifiers) { return false; }
  virtual bool OnMouseMove(CUfwMouse*, int, int, UfwKeyModifiers) { return false; }
  // Screen-coordinate forms: they go to the mouse capture holder, or to the window when
  // nobody holds the capture.
  virtual bool OnScreenLButtonDown(CUfwMouse*, int, int, UfwKeyModifiers) { return false; }
  virtual bool OnScreenLButtonDblClk(CUfwMouse*, int, int, UfwKeyModifiers) { return false; }
  virtual bool OnScreenLButtonUp(CUfwMouse*, int, int, UfwKeyModifiers) { return false; }
  virtual bool OnScreenRButtonDown(CUfwMouse*, int, int, UfwKeyModifiers) { return false; }
  virtual bool OnScreenRButtonDblClk(CUfwMouse*, int, int, UfwKeyModifiers) { return false; }
  virtual bool OnScreenRButtonUp(CUfwMouse*, int, int, UfwKeyModifiers) { return false; }
  virtual bool OnScreenMButtonDown(CUfwMouse*, int, int, UfwKeyModifiers) { return false; }
  virtual bool OnScreenMButtonDblClk(CUfwMouse*, int, int, UfwKeyModifiers) { return false; }
  virtual bool OnScreenMButtonUp(CUfwMouse*, int, int, UfwKeyModifiers) { return false; }
  virtual bool OnScreenMouseMove(CUfwMouse*, int, int, UfwKeyModifiers) { return false; }
  virtual bool OnMouseWheel(CUfwMouse*, int, int, int, int, UfwKeyModifiers) { return false; }
  virtual bool OnScreenMouseWheel(CUfwMouse*, int, int, int, int, UfwKeyModifiers) { return false; }
  virtual bool OnCaptureLost(CUfwMouse*) { return false; }
};

class CUfwKeyListener {
 public:
  virtual ~CUfwKeyListener() = default;
  virtual bool OnKeyDown(CUfwKey*, int, intptr_t) { return false; }
  virtual bool OnKeyUp(CUfwKey*, int, intptr_t) { return false; }
  virtual bool OnKeyTyped(CUfwKey*, int, intptr_t) { return false; }
  virtual bool OnKeyFocusGained(CUfwKey*) { return false; }
  virtual bool OnKeyFocusLost(CUfwKey*) { return false; }
};

class CUfwKeyFocusListener {
 public:
  virtual ~CUfwKeyFocusListener() = default;
  virtual void OnKeyFocusSet(CUfwKeyFocus*) {}
  virtual void OnKeyFocusKilled(CUfwKeyFocus*) {}
  virtual bool OnFocusKeyDown(CUfwKeyFocus*, UfwFocusKeyCode, int, UfwKeyModifiers) { return false; }
  virtual bool OnFocusKeyRepeat(CUfwKeyFocus* focus, UfwFocusKeyCode code, int data, UfwKeyModifiers mods) {
    return OnFocusKeyDown(focus, code, data, mods);
  }
  virtual bool OnFocusKeyUp(CUfwKeyFocus*, UfwFocusKeyCode, int, UfwKeyModifiers) { return false; }
  // A typed character, 32 to 127.
  virtual bool OnFocusChar(CUfwKeyFocus*, int) { return false; }
  virtual bool ContainsScreenPoint(int, int) { return false; }
};

// Drags from outside: (drag data, token, point, modifiers, answered effect). The token is
// the framework's drag-and-drop marker (UfwOleToken); the drag data lives only during the
// call. Leave gets the token alone.
class CUfwDragListener {
 public:
  virtual ~CUfwDragListener() = default;
  virtual bool OnDragEnter(CUfwDragData*, void*, int, int, UfwKeyModifiers, UfwDragEffect*) { return false; }
  virtual bool OnDragOver(CUfwDragData*, void*, int, int, UfwKeyModifiers, UfwDragEffect*) { return false; }
  virtual bool OnDragLeave(void*) { return false; }
  virtual bool OnDrop(CUfwDragData*, void*, int, int, UfwKeyModifiers, UfwDragEffect*) { return false; }
  virtual bool OnScreenDragEnter(CUfwDragData*, void*, int, int, UfwKeyModifiers, UfwDragEffect*) { return false; }
  virtual bool OnScreenDragOver(CUfwDragData*, void*, int, int, UfwKeyModifiers, UfwDragEffect*) { return false; }
  virtual bool OnScreenDragLeave(void*) { return false; }
  virtual bool OnScreenDrop(CUfwDragData*, void*, int, int, UfwKeyModifiers, UfwDragEffect*) { return false; }
};

// What a control reports to the page that created it.
class CUfwControlListener {
 public:
  virtual ~CUfwControlListener() = default;
  virtual void OnControlValueChanged(CUfwControl*, int) {}
  virtual void OnControlTextChanged(CUfwControl*, const void*) {}
  // True when the page supplies a default value (Ctrl-click).
  virtual bool GetDefaultValue(CUfwControl*, int*) { return false; }
  virtual void OnGestureBegin(CUfwControl*) {}
  virtual void OnGestureEnd(CUfwControl*) {}
  // Asked first on a left-button down; true means the page took the click.
  virtual bool OnControlAction(CUfwControl*, int, int, UfwKeyModifiers) { return false; }
  virtual bool OnControlLButtonDblClk(CUfwControl*, int, int, UfwKeyModifiers) { return false; }
  virtual bool OnControlLButtonUp(CUfwControl*, int, int, UfwKeyModifiers) { return false; }
  virtual bool OnControlRButtonDown(CUfwControl*, int, int, UfwKeyModifiers) { return false; }
  virtual bool OnControlRButtonUp(CUfwControl*, int, int, UfwKeyModifiers) { return false; }
  virtual bool OnControlMouseMove(CUfwControl*, int, int, UfwKeyModifiers) { return false; }
  virtual bool OnControlCaptureLost(CUfwControl*) { return false; }
  virtual bool OnControlDragEnter(CUfwControl*, CUfwDragData*, void*, int, int, UfwKeyModifiers, UfwDragEffect*) {
    return false;
  }
  virtual bool OnControlDragOver(CUfwControl*, CUfwDragData*, void*, int, int, UfwKeyModifiers, UfwDragEffect*) {
    return false;
  }
  virtual bool OnControlDragLeave(CUfwControl*, void*) { return false; }
  virtual bool OnControlDrop(CUfwControl*, CUfwDragData*, void*, int, int, UfwKeyModifiers, UfwDragEffect*) {
    return false;
  }
  virtual void OnControlKeyFocusSet(CUfwControl*) {}
  virtual void OnControlKeyFocusKilled(CUfwControl*) {}
  virtual bool OnControlKeyDown(CUfwControl*, UfwFocusKeyCode, int, UfwKeyModifiers) { return false; }
  virtual bool OnControlKeyRepeat(CUfwControl*, UfwFocusKeyCode, int, UfwKeyModifiers) { return false; }
  virtual bool OnControlKeyUp(CUfwControl*, UfwFocusKeyCode, int, UfwKeyModifiers) { return false; }
  virtual bool OnControlChar(CUfwControl*, int) { return false; }
  virtual bool OnListItemNotify(CUfwControl*, int, int, const void*) { return false; }
};
