#pragma once
// A layer over the main window that dims everything behind it and carries a browser. A
// click beside the browser's controls dismisses a browser that holds nothing typed (when
// the layer is told so; elsewhere the click only goes no further): the layer hides its
// controls and raises its close flag, and the main window layer removes it at its next
// idle step, so that no layer is deleted from inside its own handler. Escape and Enter
// close it as well when it holds the key focus itself.
#include <atomic>

#include "editor/layers/QELayerBase.h"

class ModalLayer : public QELayerBase {
 public:
  static constexpr uint32_t kDimColour = 0x80000000;

  ModalLayer() = default;
  ~ModalLayer() override = default;

  // The whole layer in half-transparent black.
  void PaintBackground(CUfwDrawContext* ctx) override;
  bool OnLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnFocusKeyDown(CUfwKeyFocus* focus, UfwFocusKeyCode code, int data, UfwKeyModifiers mods) override;
  void SetClosesOnClickBeside(bool on) { m_closesOnClickBeside = on; }

  // Setting it twice is harmless; the layer goes once.
  void RequestClose() { m_closeRequested = true; }
  bool IsCloseRequested() const { return m_closeRequested; }

 private:
  std::atomic<bool> m_closeRequested{false};
  bool m_closesOnClickBeside = false;
};
