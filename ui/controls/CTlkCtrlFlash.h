#pragma once
// The MIDI activity lamp of a timbre or track column: the page lights it and it fades by
// itself, one frame per step time. Frame 0 is dark, frames 1 to levels - 1 glow, frame
// levels is the disabled look.
#include <vector>

#include "ui/core/CUfwControl.h"

struct TlkCtrlFlashParams {
  int x = 0, y = 0;
  int width = 0;   // 0: the strip's width
  int height = 0;  // 0: the strip's height / (levels + 1)
  CUfwBmp* frames = nullptr;  // required
  int backgroundX = 0, backgroundY = 0;
  CUfwBmp* background = nullptr;  // required
  int levels = 0;    // at least 1
  int tableSize = 0;
  int stepMs = 0;    // at least 1
  const int* levelTable = nullptr;  // levels entries
};

class CTlkCtrlFlash : public CUfwControl {
 public:
  ~CTlkCtrlFlash() override;

  bool Create(const TlkCtrlFlashParams* params, int id, int userValue);
  bool Destroy() override;
  // Lights the lamp at a level (0 to levels); it then fades. The control's value stays.
  void SetValue(int value, bool redraw) override;
  // One fade step of elapsedMs.
  void Redraw(int elapsedMs) override;
  void Draw(CUfwDrawContext* ctx) override;
  void OnEnable() override;
  void OnDisable() override;
  bool OnLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;

  int GetFrame() const { return m_frame; }
  int GetRemaining() const { return m_remaining; }

 private:
  TlkCtrlFlashParams m_params;
  std::vector<int> m_levelTable;
  int m_remaining = 0;
  int m_frame = 0;
};
