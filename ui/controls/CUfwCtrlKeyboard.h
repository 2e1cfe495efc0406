#pragma once
// The on-screen piano keyboard. It reports a note on while the pointer plays a key and
// the note off when it leaves it, and shows pressed keys when the page sets them. The
// picture is cut into vertical slices wherever the keys' outline changes; each slice is
// drawn from one of eight frames, so that only the slices of a changed key are redrawn.
#include <cstdint>
#include <vector>

#include "ui/core/CUfwControl.h"

// The slices a key's face covers and the state bit it lights there.
struct UfwKeyboardNoteSlices {
  int firstSlice;
  int secondSlice;  // -1: none
  int bits;
  int reserved;
};

struct UfwCtrlKeyboardParams {
  int x = 0, y = 0;
  int width = 0;   // 0: the keys bitmap's width
  int height = 0;  // 0: the keys bitmap's height / 8
  CUfwBmp* keys = nullptr;  // required: frame s shows every part in pressed state s
  int reserved[4] = {0, 0, 0, 0};
  int keyCount = 0;
  int sliceCount = 0;
  const CUfwRect* sliceRanges = nullptr;  // only left and right are used
  const UfwKeyboardNoteSlices* noteSlices = nullptr;
  const uint8_t* hitMap = nullptr;  // width x height key indices, 255 = no key
  int lowestNote = 0;
};

class CUfwCtrlKeyboard : public CUfwControl {
 public:
  static constexpr uint8_t kNoKey = 255;
  static constexpr uint32_t kSliceDirty = 0x80000000u;

  ~CUfwCtrlKeyboard() override;

  virtual bool Create(const UfwCtrlKeyboardParams* params, int id, int userValue);
  bool Destroy() override;
  // A note number with bit 31 shows its key pressed; without, released. The control's
  // value stays.
  void SetValue(int value, bool redraw) override;
  void Draw(CUfwDrawContext* ctx) override;
  // Composes only the span of slices drawn.
  void Update(bool force, bool now) override;

  bool OnLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnMouseMove(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnLButtonUp(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnCaptureLost(CUfwMouse* mouse) override;

  uint32_t GetSliceState(int slice) const;
  // The key under a point in control coordinates, or kNoKey.
  int KeyAt(int x, int y) const;

 private:
  void Touch(int slice, int bits, bool on);

  UfwCtrlKeyboardParams m_params;
  std::vector<uint32_t> m_sliceStates;
  int m_keyUnderPointer = kNoKey;
  int m_lastKey = kNoKey;
  bool m_playing = false;  // a gesture began and has not ended
  int m_spanLeft = 0, m_spanRight = 0;
};
