#pragma once
// The browsers' grid of sounds: a list that draws its cells in a bitmap font and moves
// its selection over the grid with the arrow keys.
#include <cstdint>

#include "ui/controls/CUfwCtrlList.h"

struct BitmapFont;

struct TlkCtrlListParams : UfwCtrlListParams {
  int proportional = 0;
  const BitmapFont* font = nullptr;
  uint32_t textColour = 0;
};

class CTlkCtrlList : public CUfwCtrlList {
 public:
  // False without record or font strip, or for an empty size.
  bool Create(const TlkCtrlListParams* params, int id, int userValue);
  // The first selected row, or null.
  CUfwCtrlListItem* GetSelectedItem() const;

  bool OnLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnLButtonUp(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool HandleKeyDown(UfwFocusKeyCode code, int data, UfwKeyModifiers mods) override;
  void Draw(CUfwDrawContext* ctx) override;

 protected:
  void DrawItemText(CUfwDrawContext* ctx, CUfwCtrlListItem* item, int x, int y, int chars, CUfwBmp* strip) override;

 private:
  bool m_proportional = false;
  const BitmapFont* m_font = nullptr;
  uint32_t m_textColour = 0;
};
