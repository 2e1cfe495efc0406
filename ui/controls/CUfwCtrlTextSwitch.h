#pragma once
// A switch with a text drawn over its frame in a bitmap font.
#include <string>

#include "ui/controls/CUfwCtrlSwitch.h"

struct BitmapFont;

struct UfwCtrlTextSwitchParams : UfwCtrlSwitchParams {
  const BitmapFont* font;
  const char* text;  // required; copied
  uint32_t textColour;
  int hAlign;  // 0 left, 1 centre, 2 right
  int hMargin;
  int vAlign;  // 0 top, 1 centre, 2 bottom
  int vMargin;
};

class CUfwCtrlTextSwitch : public CUfwCtrlSwitch {
 public:
  bool Create(const UfwCtrlTextSwitchParams* params, int id, int userValue);
  void Draw(CUfwDrawContext* ctx) override;
  const void* GetText() override { return m_text.c_str(); }
  // A zero-terminated text; null is ignored.
  void SetText(const void* text, bool redraw) override;
  virtual void DrawSwitchText(CUfwDrawContext* ctx);

  const BitmapFont* GetFont() const { return m_font; }
  void SetTextColour(uint32_t argb) { m_textColour = argb; }

 protected:
  // The text's top offset inside the control by the vertical alignment; never negative.
  int TextTop() const;
  uint32_t TextColour() const;

  const BitmapFont* m_font = nullptr;
  std::string m_text;
  uint32_t m_textColour = 0xFFFFFFFF;
  int m_hAlign = 1;
  int m_vAlign = 1;
  int m_hMargin = 0;
  int m_vMargin = 0;
};
