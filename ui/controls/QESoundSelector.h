#pragma once
// The selectors that stand for a sound: a click on one is taken over by the page, which
// opens the matching browser. QESoundSelector is an LCD box with the name of the current
// sound, pattern or effect; the mini program selector, which names programs from the
// model, is built on the same base beside the layers (editor/layers/QEMiniProgramSelector.h).
#include <cstdint>
#include <string>

#include "ui/core/CUfwControl.h"

struct BitmapFont;

// The font of a selector whose record names none.
const BitmapFont* QEDefaultSelectorFont();

// Mouse handling shared by the selectors: the page may take the click; otherwise the
// control takes or gives up the key focus.
class QESelectorBase : public CUfwControl {
 public:
  // Outside [min, max] the value is stored as -1.
  void SetValue(int value, bool redraw) override;
  bool OnLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  bool OnLButtonUp(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;

 protected:
  // Whether a click the page did not take reports the value.
  virtual bool ReportsClicks() const { return false; }
  uint32_t TextColour() const;

  const BitmapFont* m_font = nullptr;
  uint32_t m_textColour = 0;
};

struct QESoundSelectorParams {
  int browserKind = 0;
  int x = 0, y = 0;
  CUfwBmp* lcd = nullptr;  // required; gives the size
  CUfwBmp* background = nullptr;
  int backgroundX = 0, backgroundY = 0;
  const BitmapFont* font = nullptr;  // null: "FontGeneva9"
  int textInset = 0;
  uint32_t textColour = 0;
};

class QESoundSelector : public QESelectorBase {
 public:
  // False without record or LCD skin.
  bool Create(const QESoundSelectorParams* params, int id, int userValue);
  void SetText(const void* text, bool redraw) override;
  const void* GetText() override { return m_text.c_str(); }
  // Which browser the page opens on a click.
  int GetBrowserKind() const { return m_params.browserKind; }
  void Draw(CUfwDrawContext* ctx) override;

 private:
  QESoundSelectorParams m_params;
  std::string m_text;
};
