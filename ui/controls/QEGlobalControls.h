#pragma once
// The pointer controls of the Global pages: the octave-group selector of the user scales,
// the key display of the drum kits, the step slider and the length bar of the arpeggio
// patterns.
#include "ui/controls/QEPointerControl.h"

// The keyboard with a red frame round the selected group of twelve notes (the last group
// has eight); a press or drag picks the group under the pointer.
class QEOctaveSelector : public QEPointerControl {
 public:
  static constexpr int kGroupWidth = 49;
  static constexpr int kLastGroup = 10;

  // The keyboard's size plus 4 each way; false without the keyboard.
  bool Create(int x, int y, CUfwBmp* keyboard, CUfwBmp* background, int backgroundX, int backgroundY, int id);
  void SetValue(int value, bool redraw) override;
  void Draw(CUfwDrawContext* ctx) override;

 protected:
  bool ValueAt(int x, int y, int* value) override;

 private:
  CUfwBmp* m_keyboard = nullptr;
};

// The keyboard with a red arrow above the key shown. It only shows: the value changes
// through SetValue, clamped to 0 .. 127.
class QEKeySelector : public QEPointerControl {
 public:
  bool Create(int x, int y, CUfwBmp* keyboard, CUfwBmp* arrow, CUfwBmp* background, int backgroundX,
              int backgroundY, int id);
  void SetValue(int value, bool redraw) override;
  void Draw(CUfwDrawContext* ctx) override;

 protected:
  bool ValueAt(int, int, int*) override { return false; }

 private:
  CUfwBmp* m_keyboard = nullptr;
  CUfwBmp* m_arrow = nullptr;
};

// An arrow under a strip of steps; a press or drag points at a step (not clamped: the page
// clamps what it selects).
class QESlider : public QEPointerControl {
 public:
  bool Create(int x, int y, int width, int height, CUfwBmp* thumb, CUfwBmp* background, int backgroundX,
              int backgroundY, int id);
  void SetValue(int value, bool redraw) override;
  void Draw(CUfwDrawContext* ctx) override;
  void OnEnable() override { m_needsRedraw = true; }
  void OnDisable() override { m_needsRedraw = true; }
  // Where the thumb's left edge stands, from the slider's left.
  int ThumbOffset() const;

 protected:
  bool ValueAt(int x, int y, int* value) override;

 private:
  CUfwBmp* m_thumb = nullptr;
};

// A red bar over its back skin whose length is the value; a press or drag sets it.
class QEArpLengthBar : public QEPointerControl {
 public:
  static constexpr uint32_t kEnabledColour = 0xFFFF0000;
  static constexpr uint32_t kDisabledColour = 0x80FF0000;

  bool Create(int x, int y, CUfwBmp* back, CUfwBmp* background, int backgroundX, int backgroundY, int id);
  void SetValue(int value, bool redraw) override;
  void Draw(CUfwDrawContext* ctx) override;
  void OnEnable() override { m_needsRedraw = true; }
  void OnDisable() override { m_needsRedraw = true; }
  // The filled width for the value.
  int BarWidth() const;

 protected:
  bool ValueAt(int x, int y, int* value) override;

 private:
  CUfwBmp* m_back = nullptr;
};
