#pragma once
// The two selectors that stand for a sound: a click on either is taken over by the page,
// which opens the matching browser. QEMiniProgramSelector shows a timbre's or track's
// program as bank, number and name; QESoundSelector is an LCD box with the name of the
// current sound, pattern or effect.
#include <cstdint>
#include <string>

#include "ui/CUfwControl.h"

struct BitmapFont;
namespace Q27Q0 {
class IRemoteSynth;
}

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

struct QEMiniProgramSelectorParams {
  int x = 0, y = 0;
  CUfwBmp* background = nullptr;  // not used
  int backgroundX = 0, backgroundY = 0;
  const BitmapFont* font = nullptr;  // null: "FontGeneva9"
  uint32_t textColour = 0;
};

class QEMiniProgramSelector : public QESelectorBase {
 public:
  static constexpr int kMaxValue = 896;  // 7 banks of 128 programs

  // Takes its size from the skin "MiniProgramSelector"; false without record or skin.
  bool Create(const QEMiniProgramSelectorParams* params, int id, int userValue);
  // The synth that names banks and programs; not owned.
  void SetRemoteSynth(Q27Q0::IRemoteSynth* synth) {
    m_synth = synth;
    m_needsRedraw = true;
  }
  void Draw(CUfwDrawContext* ctx) override;

 protected:
  bool ReportsClicks() const override { return true; }

 private:
  CUfwBmp* m_skin = nullptr;
  Q27Q0::IRemoteSynth* m_synth = nullptr;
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
