#pragma once
// The instance's view: the editor's size, and the child window that holds the editor,
// drawn again where the host asks.
#include "rtas/kit/PlugInKit.h"
#include "vsthost/VstChildWindow.h"

class CQ27Q0View : public rtk::CCustomView {
 public:
  CQ27Q0View(rtk::Rect rect, CVstChildWindow& window) : CCustomView(rect), window_(window) {}
  void RedrawArea(rtk::Rect area) override {
    window_.Redraw(area.left, area.top, area.right - area.left, area.bottom - area.top);
  }

 private:
  CVstChildWindow& window_;
};
