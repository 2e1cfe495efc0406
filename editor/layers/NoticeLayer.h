#pragma once
// A strip of white text on dark red over the main window: what the editor must tell the
// musician without stopping them (no box to close). It takes no clicks of its own.
#include <string>

#include "editor/layers/QELayerBase.h"

class NoticeLayer : public QELayerBase {
 public:
  explicit NoticeLayer(std::string text) : m_text(std::move(text)) {}

  const std::string& GetText() const { return m_text; }
  void PaintBackground(CUfwDrawContext* ctx) override;
  // Presses go to the layers beneath.
  bool OnLButtonDown(CUfwMouse*, int, int, UfwKeyModifiers) override { return false; }

 private:
  std::string m_text;
};
