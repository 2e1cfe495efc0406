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
class CRWCtrlHorizontalValueBar;
class CRWCtrlVerticalValueBar;
class CTlkCtrlFlash;
class CTlkCtrlList;
class CTlkCtrlScrollBar;
class CUfwBmp;
class CUfwCtrlCharEditText;
class QEDropdownList;
class QEKnob;
class QEMiniProgramSelector;
class QESoundSelector;
class QEStaticText;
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
  static constexpr uint32_t kWhite = 0xFFFFFFFF;
  static constexpr uint32_t kKnobBack = 0xFF000000, kKnobArc = 0xFFFFFFFF;
  static constexpr uint32_t kKnobChange = 0xFF00FFFF, kKnobOriginal = 0xFFFFFF00;
  static constexpr uint32_t kEditFocus = 0xFFFF0000;
  static constexpr int kDropdownStyles = 13;
  // The widest plain list, for names of any length such as MIDI ports.
  static constexpr int kWideDropdownStyle = 12;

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
  // Skin, font and text layout of the style; a style without a row gives an uncreated list.
  QEDropdownList* CreateDropdownList(int x, int y, int style, int id);
  // The sixth argument is reserved and not read.
  QEKnob* CreateKnob(int x, int y, int min, int max, int centre, int reserved, int labelChars, int id);

  // The skin follows the size (13 high and 23, 37, 40, 96, 114 or 154 wide, or 164 x 16);
  // another size gets no skin. The field sits 2 pixels inside the skin so that its focus
  // frame does too.
  CUfwCtrlCharEditText* CreateEditText(int x, int y, int width, int height, int maxChars, int id);
  // As many characters as the size holds.
  CUfwCtrlCharEditText* CreateEditTextAuto(int x, int y, int width, int height, int id);
  static int EditTextSkinChars(int width, int height);

  QEStaticText* CreateStaticTextWithFont(int x, int y, int width, int height, const char* text,
                                         const BitmapFont* font, uint32_t textColour, int hAlign, int vAlign, int id);
  // Null when the font table has no such font.
  QEStaticText* CreateStaticText(int x, int y, int width, int height, const char* text, const char* fontName,
                                 uint32_t textColour, int hAlign, int vAlign, int id);
  QEStaticText* CreateLabel(int x, int y, const char* text, int width, int height, bool bold, int hAlign, int vAlign,
                            int id);

  QEMiniProgramSelector* CreateMiniProgramSelector(int x, int y, int id);
  // size 0: the 139-pixel LCD, 1: the 180-pixel one.
  QESoundSelector* CreateSoundSelector(int x, int y, int browserKind, int size, int id);
  // The lamp of column number (0-based); isSwitch picks the wide lamp that is also a switch.
  CTlkCtrlFlash* CreateMidiIndicator(int x, int y, int number, int id, bool isSwitch);

  // Widths 96 (4 text characters) and 103 (5) have a back skin; another width leaves the
  // bar uncreated.
  CRWCtrlHorizontalValueBar* CreateHorizontalValueBar(int x, int y, int width, int min, int max, int centre, int id);
  CRWCtrlHorizontalValueBar* CreateHorizontalValueBar96(int x, int y, int min, int max, int centre, int id);
  // The centre a horizontal bar grows from: min for unipolar ranges, 0 for ranges
  // symmetric about zero, else the given centre.
  static int HorizontalValueBarCentre(int min, int max, int centre);
  // Null when the bar cannot be created.
  CRWCtrlVerticalValueBar* CreateVerticalValueBar(int x, int y, int isSigned, int min, int max, int centre,
                                                  const char* barSkinName, const char* backSkinName, int id);
  CRWCtrlVerticalValueBar* CreateVerticalValueBarDefault(int x, int y, int isSigned, int min, int max, int centre,
                                                         int id);

  // At (x, y) itself over the page background from (x, y). orientation 1 vertical, 0
  // horizontal; scheme 0 blue, 1 red (whose one skin serves both orientations).
  CTlkCtrlScrollBar* CreateScrollBar(int x, int y, int length, int orientation, int scheme, int id);
  // At (x, y) itself over the page background from (x, y); scheme 0 blue, 1 red.
  CTlkCtrlList* CreateList(int x, int y, int width, int height, int scheme, int columns, int rows, bool columnMajor,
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
