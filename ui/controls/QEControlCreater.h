#pragma once
// The one place where a page turns a position and a skin choice into a ready, skinned
// control. A page builder makes one on its stack with the page's background bitmap and
// origin, and calls one create method per control; the page then adds the control to its
// layer, sets its listener and shows it. The factory owns nothing: the controls belong to
// the caller, the bitmaps to the bitmap cache and the fonts to the font table.
//
// Unless a method says otherwise a control asked for at (x, y) is placed at
// (originX + x, originY + y) and repaints the piece of page background at source (x, y).
// A missing skin leaves the control uncreated (its Create answers false); it is returned
// all the same.
#include <cstdint>

class CBitmapCache;
class CFontTable;
class CUfwBmp;
class CUfwCtrlHorizontalSlideSwitch;
class CUfwCtrlSlideSwitch;
class CUfwCtrlSwitch;
class CUfwCtrlTextSwitch;
class CRWCtrlEnvelopeGraph;
class CRWCtrlFilterGraph;
class Q27ZoneSlopeBar;
struct BitmapFont;

// Skin, font and text layout of a drop-down list style.
struct DropdownStyleSpec {
  const char* skin;
  const char* font;
  uint32_t textColour;
  int textInset;  // on the right, for the arrow
  int hAlign, hMargin;
  bool halfHeight;  // the skin holds two frames
};

class QEControlCreater {
 public:
  // Colours of the editor's controls.
  static constexpr uint32_t kBlue = 0xFF6178C2;
  static constexpr uint32_t kRed = 0xFFFF0000;
  static constexpr uint32_t kLabelGrey = 0xFFA0A0A0;
  static constexpr uint32_t kBoldLabelGrey = 0xFFB0B0B0;
  static constexpr uint32_t kEditSelection = 0xFF808080;
  static constexpr uint32_t kMarkerInside = 0xFF003983;
  static constexpr uint32_t kMarkerOutside = 0xFFDB0330;
  static constexpr uint32_t kGraphFill = 0x7EFF0000;
  static constexpr uint32_t kFilterFill = 0x10FF0000;
  static constexpr uint32_t kHandleFill = 0xFF990000;
  static constexpr uint32_t kHandleFrame = 0xFF000000;
  static constexpr uint32_t kBlueTrack = 0xFF07080F;
  static constexpr uint32_t kRedTrack = 0xFF220000;
  static constexpr int kDropdownStyles = 12;

  QEControlCreater(CUfwBmp* background, int originX, int originY);
  virtual ~QEControlCreater() = default;

  // The style's row, or null above the last style.
  static const DropdownStyleSpec* DropdownStyle(int style);

  CUfwCtrlSwitch* CreateSwitch(int x, int y, const char* skinName, int stateCount, int id);
  CUfwCtrlSwitch* CreateCheckBox(int x, int y, int id);
  CUfwCtrlSwitch* CreateCheckBoxSwitch(int x, int y, int id);
  CUfwCtrlTextSwitch* CreateTextSwitch(int x, int y, const char* skinName, int stateCount, uint32_t textColour,
                                       int id, int vMargin);
  CUfwCtrlSlideSwitch* CreateSlideSwitch(int x, int y, const char* skinName, int positions, int id);
  CUfwCtrlHorizontalSlideSwitch* CreateHorizontalSlideSwitch(int x, int y, const char* skinName, int positions,
                                                             int id);
  // At (x, y) itself, without page background.
  Q27ZoneSlopeBar* CreateZoneSlopeBar(int x, int y, int id);
  // Types 0 and 1 centred on the middle line, type 2 filled from the bottom; any other
  // type leaves the graph uncreated.
  CRWCtrlEnvelopeGraph* CreateEnvelopeGraph(int x, int y, int graphType, int id);
  CRWCtrlEnvelopeGraph* CreateMiniEnvelopeGraph(int x, int y, int graphType, int id);
  // At (x, y) itself, without page background.
  CRWCtrlFilterGraph* CreateFilterGraph(int x, int y, int id);
  CRWCtrlFilterGraph* CreateMiniFilterGraph(int x, int y, int id);

  CUfwBmp* GetBackground() const { return m_background; }
  int GetOriginX() const { return m_originX; }
  int GetOriginY() const { return m_originY; }

 private:
  static CUfwBmp* Skin(const char* name);
  static const BitmapFont* Font(const char* name);
  CRWCtrlEnvelopeGraph* MakeEnvelopeGraph(int x, int y, int graphType, int id, bool mini);
  CRWCtrlFilterGraph* MakeFilterGraph(int x, int y, int id, bool mini);

  CUfwBmp* m_background;
  int m_originX;
  int m_originY;
};
