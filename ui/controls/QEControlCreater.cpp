#include "ui/controls/QEControlCreater.h"

#include <cstdio>

#include "ui/resources/CBitmapCache.h"
#include "ui/resources/CFontTable.h"
#include "ui/core/CUfwBmp.h"
#include "ui/controls/CUfwCtrlCharEditText.h"
#include "ui/controls/CRWCtrlEnvelopeGraph.h"
#include "ui/controls/CRWCtrlFilterGraph.h"
#include "ui/controls/CRWCtrlValueBar.h"
#include "ui/controls/CTlkCtrlFlash.h"
#include "ui/controls/CTlkCtrlList.h"
#include "ui/controls/CTlkCtrlScrollBar.h"
#include "ui/controls/CUfwCtrlSlideSwitch.h"
#include "ui/controls/CUfwCtrlSwitch.h"
#include "ui/controls/CUfwCtrlTextSwitch.h"
#include "ui/controls/Q27ZoneSlopeBar.h"
#include "ui/controls/QEDropdownList.h"
#include "ui/controls/QEKnob.h"
#include "ui/controls/QESoundSelector.h"
#include "ui/controls/QEStaticText.h"

namespace {

constexpr DropdownStyleRow kDropdownStyleTable[QEControlCreater::kDropdownStyles] = {
    {"DropdownList_154X13", "FontGeneva9", 0xFFFFFFFF, 10, 0, 3, false},
    {"DropdownList_129X13", "FontGeneva9", 0xFFFFFFFF, 10, 0, 3, false},
    {"DropdownList_96X13", "FontGeneva9", 0xFFFFFFFF, 10, 0, 3, false},
    {"DropdownList_65X13", "FontGeneva9", 0xFFFFFFFF, 10, 0, 3, false},
    {"DropdownList_40X13", "FontGeneva9", 0xFFFFFFFF, 10, 0, 3, false},
    {"DropdownList_37X13", "FontGeneva9", 0xFFFFFFFF, 10, 0, 3, false},
    {"DropdownList_31X13", "FontGeneva9", 0xFFFFFFFF, 10, 0, 3, false},
    {"DropdownList_LCD_68x13", "FontGeneva9", 0xFFFFFFFF, 14, 0, 5, false},
    {"DropdownListLCD_99X25", "FontGeneva9", 0xFFFFFFFF, 20, 0, 5, false},
    {"DropdownList_BlueBrowser", "FontHelvB11", QEControlCreater::kBlue, 22, 0, 3, false},
    {"DropdownSwitch_BlueBrowser", "FontHelvB11", QEControlCreater::kBlue, 22, 1, 2, true},
    {"DropdownSwitch_RedBrowser", "FontHelvB11", QEControlCreater::kRed, 22, 1, 2, true},
    {"DropdownList_300X13", "FontGeneva9", 0xFFFFFFFF, 10, 0, 3, false},
};

// Points of the editor's envelopes: the handles each graph type offers.
constexpr int kEnvelopePoints = 6;
constexpr unsigned char kEditableType0[kEnvelopePoints] = {1, 1, 1, 0, 0, 1};
constexpr unsigned char kEditableTypes12[kEnvelopePoints] = {1, 1, 1, 1, 0, 1};
constexpr int kGraphMin = 0, kGraphMax = 198, kHandleSize = 11;
constexpr float kGraphDisabledAlpha = 0.4f;

// The edit fields' skins by size, and how many characters each holds.
struct EditTextSkin {
  int width, height;
  const char* skin;
  int chars;
};
constexpr EditTextSkin kEditTextSkins[] = {
    {23, 13, "EditText_23X13", 1},   {37, 13, "EditText_37X13", 5},   {40, 13, "EditText_40X13", 6},
    {96, 13, "EditText_96X13", 11},  {114, 13, "EditText_114X13", 14}, {154, 13, "EditText_154X13", 16},
    {164, 16, "EditText_164X16", 16},
};
const EditTextSkin* EditTextSkinOf(int width, int height) {
  for (const EditTextSkin& row : kEditTextSkins)
    if (row.width == width && row.height == height) return &row;
  return nullptr;
}
// The edit field stands 2 pixels inside its skin, where its focus frame goes.
constexpr int kEditFrame = 2;

// The knob's ring in meter pixels and radians.
constexpr float kKnobCentreX = 17.5f, kKnobCentreY = 18.0f, kKnobRadius = 17.0f;
constexpr float kKnobStartAngle = 4.00553f, kKnobEndAngle = -0.8203f, kKnobMinHalfSpan = 0.05f;

// The MIDI lamps: five levels fading one per 50 ms.
constexpr int kLampLevels = 5;
constexpr int kLampStepMs = 50;
constexpr int kLampLevelTable[kLampLevels] = {0, 1, 2, 3, 4};

int HeightOf(const CUfwBmp* skin, int divisor) { return skin != nullptr && divisor > 0 ? skin->GetHeight() / divisor : 0; }

// The control at (placeX, placeY) of its layer, over the page background from (x, y).
template <typename Params>
void PlaceOver(Params& params, CUfwBmp* background, int placeX, int placeY, int x, int y) {
  params.x = placeX;
  params.y = placeY;
  params.background = background;
  params.backgroundX = x;
  params.backgroundY = y;
}

// The face of the controls' texts: proportional, white.
template <typename Params>
void WhiteText(Params& params, const BitmapFont* font) {
  params.fontStrip = font != nullptr ? font->strip : nullptr;
  params.proportional = 1;
  params.font = font;
  params.textColour = QEControlCreater::kWhite;
}

}  // namespace

QEControlCreater::QEControlCreater(CUfwBmp* background, int originX, int originY)
    : m_background(background), m_originX(originX), m_originY(originY) {}

const DropdownStyleRow* QEControlCreater::DropdownStyle(int style) {
  return style >= 0 && style < kDropdownStyles ? &kDropdownStyleTable[style] : nullptr;
}

CUfwBmp* QEControlCreater::Skin(const char* name) {
  CBitmapCache* cache = CBitmapCache::Instance();
  return cache != nullptr && name != nullptr ? cache->GetBitmap(name) : nullptr;
}

const BitmapFont* QEControlCreater::Font(const char* name) {
  CFontTable* fonts = CFontTable::Instance();
  return fonts != nullptr && name != nullptr ? fonts->FindFont(name) : nullptr;
}

// ---------------------------------------------------------------------------------
// Switches

CUfwCtrlSwitch* QEControlCreater::CreateSwitch(int x, int y, const char* skinName, int stateCount, int id) {
  auto* control = new CUfwCtrlSwitch();
  CUfwBmp* skin = Skin(skinName);
  const UfwCtrlSwitchParams params{m_originX + x, m_originY + y, 0, HeightOf(skin, stateCount), skin, m_background,
                                   x, y, stateCount, true, false};
  if (control->Create(&params, id, 0)) {
    control->SetMin(0, true);
    control->SetMax(stateCount - 1, true);
  }
  return control;
}

CUfwCtrlSwitch* QEControlCreater::CreateCheckBox(int x, int y, int id) {
  return CreateSwitch(x, y, "Switch_CheckBox", 2, id);
}

CUfwCtrlSwitch* QEControlCreater::CreateCheckBoxSwitch(int x, int y, int id) { return CreateCheckBox(x, y, id); }

CUfwCtrlTextSwitch* QEControlCreater::CreateTextSwitch(int x, int y, const char* skinName, int stateCount,
                                                       uint32_t textColour, int id, int vMargin) {
  auto* control = new CUfwCtrlTextSwitch();
  CUfwBmp* skin = Skin(skinName);
  UfwCtrlTextSwitchParams params{};
  static_cast<UfwCtrlSwitchParams&>(params) = UfwCtrlSwitchParams{
      m_originX + x, m_originY + y, 0, HeightOf(skin, stateCount), skin, m_background, x, y, stateCount, true, false};
  params.font = Font("FontHelvB11");
  params.text = "";
  params.textColour = textColour;
  params.hAlign = 1;
  params.hMargin = 1;
  params.vAlign = 1;
  params.vMargin = vMargin;
  if (control->Create(&params, id, 0)) {
    control->SetMin(0, true);
    control->SetMax(stateCount - 1, true);
  }
  return control;
}

QEDropdownList* QEControlCreater::CreateDropdownList(int x, int y, int style, int id) {
  auto* control = new QEDropdownList();
  const DropdownStyleRow* plan = DropdownStyle(style);
  CUfwBmp* skin = plan != nullptr ? Skin(plan->skin) : nullptr;
  QEDropdownListParams params{};
  static_cast<UfwCtrlSwitchParams&>(params) = UfwCtrlSwitchParams{
      m_originX + x, m_originY + y, 0, HeightOf(skin, plan != nullptr && plan->halfHeight ? 2 : 1), skin,
      m_background, x, y, 1, true, false};
  params.text = "";
  if (plan != nullptr) {
    params.font = Font(plan->font);
    params.textColour = plan->textColour;
    params.hAlign = plan->hAlign;
    params.hMargin = plan->hMargin;
    params.textInset = plan->textInset;
  }
  params.vAlign = 1;
  params.vMargin = 0;
  control->SetFocusColour(0);
  control->Create(&params, id, 0);
  return control;
}

CUfwCtrlSlideSwitch* QEControlCreater::CreateSlideSwitch(int x, int y, const char* skinName, int positions, int id) {
  auto* control = new CUfwCtrlSlideSwitch();
  CUfwBmp* skin = Skin(skinName);
  const UfwCtrlSlideSwitchParams params{m_originX + x, m_originY + y, 0, HeightOf(skin, positions), skin,
                                        m_background,  x,             y, positions,                 nullptr};
  control->Create(&params, id, 0);
  return control;
}

CUfwCtrlHorizontalSlideSwitch* QEControlCreater::CreateHorizontalSlideSwitch(int x, int y, const char* skinName,
                                                                             int positions, int id) {
  auto* control = new CUfwCtrlHorizontalSlideSwitch();
  CUfwBmp* skin = Skin(skinName);
  const UfwCtrlSlideSwitchParams params{m_originX + x, m_originY + y, 0, HeightOf(skin, positions), skin,
                                        m_background,  x,             y, positions,                 nullptr};
  control->Create(&params, id, 0);
  return control;
}

// ---------------------------------------------------------------------------------
// Zone/slope bar and graphs

Q27ZoneSlopeBar* QEControlCreater::CreateZoneSlopeBar(int x, int y, int id) {
  auto* control = new Q27ZoneSlopeBar();
  const Q27ZoneSlopeBarParams params{x,          y,           0,           0,        0,          0,
                                     Skin("ZoneSlopeBarBack"), 8, 3, 0, 0, Skin("ZoneBar"), Skin("SlopeBar"),
                                     kMarkerInside, kMarkerOutside, 0, 127, 10.0f};
  if (control->Create(&params, id, 0)) {
    control->SetCursorIndex(10);
    control->SetSlopeBottom(0, true);
    control->SetSlopeTop(127, true);
    control->SetZoneBottom(0, true);
    control->SetZoneTop(127, true);
  }
  return control;
}

CRWCtrlEnvelopeGraph* QEControlCreater::MakeEnvelopeGraph(int x, int y, int graphType, int id, bool mini) {
  auto* control = new CRWCtrlEnvelopeGraph();
  const bool known = graphType >= 0 && graphType <= 2;
  RWCtrlEnvelopeGraphParams params{};
  params.x = m_originX + x;
  params.y = m_originY + y;
  params.width = mini ? 84 : 206;
  params.height = mini ? 55 : 103;
  if (mini) {
    params.container = m_background;
    params.containerX = x;
    params.containerY = y;
  } else {
    params.container = Skin(graphType == 2 ? "Container_Graph_Unsigned_Large" : "Container_Graph_Large");
    params.containerX = params.containerY = 2;
    params.pointNames = Skin("PointNameFilterAmpEg");
    params.fillColour = kGraphFill;
    params.handleFillColour = kHandleFill;
    params.handleFrameColour = kHandleFrame;
  }
  params.pointCount = known ? kEnvelopePoints : 0;
  params.handleSize = kHandleSize;
  params.min = kGraphMin;
  params.max = kGraphMax;
  params.lineColour = mini ? 0xFFFFFFFF : kRed;
  params.keptFactor = 1.0f;
  params.dragScale = 10.0f;
  params.fillMode = graphType == 2 ? 0 : 1;
  params.editable = graphType == 0 ? kEditableType0 : kEditableTypes12;
  if (!control->Create(&params, id, 0)) return control;
  if (mini) control->SetDisplayOnly(true);
  const int level = graphType == 2 ? 0 : 99;
  for (int i = 0; i < kEnvelopePoints; ++i)
    control->SetPoint(i, EnvelopePoint{i, level, graphType == 0 && i == 4 ? 0 : kGraphMax}, true);
  control->SetDisabledAlpha(kGraphDisabledAlpha);
  return control;
}

CRWCtrlEnvelopeGraph* QEControlCreater::CreateEnvelopeGraph(int x, int y, int graphType, int id) {
  return MakeEnvelopeGraph(x, y, graphType, id, false);
}

CRWCtrlEnvelopeGraph* QEControlCreater::CreateMiniEnvelopeGraph(int x, int y, int graphType, int id) {
  return MakeEnvelopeGraph(x, y, graphType, id, true);
}

CRWCtrlFilterGraph* QEControlCreater::MakeFilterGraph(int x, int y, int id, bool mini) {
  auto* control = new CRWCtrlFilterGraph();
  RWCtrlFilterGraphParams params{};
  if (mini) {
    params.x = m_originX + x;
    params.y = m_originY + y;
    params.width = 85;
    params.height = 55;
    params.container = m_background;
    params.containerX = x;
    params.containerY = y;
    params.lineColour = 0xFFFFFFFF;
  } else {
    params.x = x;
    params.y = y;
    params.width = 155;
    params.height = 79;
    params.container = Skin("Container_Graph_Small");
    params.containerX = params.containerY = 2;
    params.pointNames = Skin("PointNameFilter");
    params.lineColour = kRed;
    params.fillColour = kFilterFill;
    params.handleFillColour = kHandleFill;
    params.handleFrameColour = kHandleFrame;
  }
  params.filterType = 1;
  params.handleSize = kHandleSize;
  params.min = kGraphMin;
  params.max = kGraphMax;
  params.keptFactor = 1.0f;
  params.dragScale = 10.0f;
  if (!control->Create(&params, id, 0)) return control;
  control->SetFilterType(1, false);
  if (mini) control->SetDisplayOnly(true);
  control->SetPoint(0, EnvelopePoint{0, 99, 0}, true);
  control->SetPoint(1, EnvelopePoint{1, 0, 50}, true);
  control->SetDisabledAlpha(kGraphDisabledAlpha);
  return control;
}

CRWCtrlFilterGraph* QEControlCreater::CreateFilterGraph(int x, int y, int id) { return MakeFilterGraph(x, y, id, false); }

CRWCtrlFilterGraph* QEControlCreater::CreateMiniFilterGraph(int x, int y, int id) {
  return MakeFilterGraph(x, y, id, true);
}

// ---------------------------------------------------------------------------------
// Knob

QEKnob* QEControlCreater::CreateKnob(int x, int y, int min, int max, int centre, int, int labelChars, int id) {
  auto* control = new QEKnob();
  CUfwBmp* meter = Skin("Knob_Meter");
  const BitmapFont* font = Font("FontGeneva9ForControls");
  QEKnobParams params;
  PlaceOver(params, m_background, m_originX + x, m_originY + y, x, y);
  params.width = meter != nullptr ? meter->GetWidth() : 0;
  params.height = meter != nullptr ? meter->GetHeight() : 0;
  params.min = min;
  params.max = max;
  params.centre = centre;
  params.meterCentreX = kKnobCentreX;
  params.meterCentreY = kKnobCentreY;
  params.meterRadius = kKnobRadius;
  params.startAngle = kKnobStartAngle;
  params.endAngle = kKnobEndAngle;
  params.minHalfSpan = kKnobMinHalfSpan;
  params.backColour = kKnobBack;
  params.arcColour = kKnobArc;
  params.changeColour = kKnobChange;
  params.originalColour = kKnobOriginal;
  params.meter = meter;
  params.meterBack = Skin("Knob_MeterBack");
  params.fontStrip = font != nullptr ? font->strip : nullptr;
  params.labelX = (24 - 6 * labelChars) / 2 + 7;
  params.labelY = 15;
  params.labelChars = labelChars;
  params.dragStep = 1.0f;
  params.fineDragStep = 0.1f;
  params.keyStep = 1;
  params.proportional = 1;
  params.font = font;
  params.labelColour = kWhite;
  if (control->Create(&params, id, 0)) {
    control->GetEngine().SetSelectionColour(kBlue);
    control->SetFocusColour(0);
  }
  return control;
}

// ---------------------------------------------------------------------------------
// Edit fields and static texts

int QEControlCreater::EditTextSkinChars(int width, int height) {
  const EditTextSkin* row = EditTextSkinOf(width, height);
  return row != nullptr ? row->chars : 1;
}

CUfwCtrlCharEditText* QEControlCreater::CreateEditText(int x, int y, int width, int height, int maxChars, int id) {
  auto* control = new CUfwCtrlCharEditText();
  const EditTextSkin* row = EditTextSkinOf(width, height);
  CUfwBmp* skin = row != nullptr ? Skin(row->skin) : nullptr;
  const BitmapFont* font = Font(width == 164 && height == 16 ? "FontHelvB11" : "FontGeneva9");
  UfwCtrlCharEditTextParams params;
  params.x = m_originX + x;
  params.y = m_originY + y;
  params.width = width;
  params.height = skin != nullptr ? skin->GetHeight() : height;
  params.strip = font != nullptr ? font->strip : nullptr;
  params.background = skin;
  params.sourceX = params.sourceY = kEditFrame;
  params.rows = 1;
  params.columns = maxChars;
  params.selectionColour = kEditSelection;
  params.caretColour = kWhite;
  params.dragStep = 1.0;
  params.fineDragStep = 0.1;
  params.proportional = 1;
  params.font = font;
  params.textColour = kWhite;
  if (control->Create(&params, id, 0)) {
    control->SetFocusColour(kEditFocus);
    control->GetEngine().SetAlignment(CUfwEditTextEngine::kAlignRight);
    control->SetFocusFrameWidth(kEditFrame);
    control->Move(params.x + kEditFrame, params.y + kEditFrame, false);
    control->Resize(width - 2 * kEditFrame, height - 2 * kEditFrame, false);
  }
  return control;
}

CUfwCtrlCharEditText* QEControlCreater::CreateEditTextAuto(int x, int y, int width, int height, int id) {
  return CreateEditText(x, y, width, height, EditTextSkinChars(width, height), id);
}

QEStaticText* QEControlCreater::CreateStaticTextWithFont(int x, int y, int width, int height, const char* text,
                                                         const BitmapFont* font, uint32_t textColour, int hAlign,
                                                         int vAlign, int id) {
  auto* control = new QEStaticText();
  QEStaticTextParams params;
  PlaceOver(params, m_background, m_originX + x, m_originY + y, x, y);
  params.width = width;
  params.height = height;
  params.font = font;
  params.text = text;
  params.textColour = textColour;
  params.hAlign = hAlign;
  params.hMargin = 0;
  params.vAlign = vAlign;
  params.vMargin = 0;
  if (control->Create(&params, id, 0)) control->Enable(true);
  return control;
}

QEStaticText* QEControlCreater::CreateStaticText(int x, int y, int width, int height, const char* text,
                                                 const char* fontName, uint32_t textColour, int hAlign, int vAlign,
                                                 int id) {
  const BitmapFont* font = Font(fontName);
  if (font == nullptr) return nullptr;
  return CreateStaticTextWithFont(x, y, width, height, text, font, textColour, hAlign, vAlign, id);
}

QEStaticText* QEControlCreater::CreateLabel(int x, int y, const char* text, int width, int height, bool bold,
                                            int hAlign, int vAlign, int id) {
  return CreateStaticText(x, y, width, height, text, bold ? "FontHelvB11_Shadow" : "FontGeneva10",
                          bold ? kBoldLabelGrey : kLabelGrey, hAlign, vAlign, id);
}

// ---------------------------------------------------------------------------------
// Selectors and lamps

QESoundSelector* QEControlCreater::CreateSoundSelector(int x, int y, int browserKind, int size, int id) {
  auto* control = new QESoundSelector();
  QESoundSelectorParams params;
  params.browserKind = browserKind;
  PlaceOver(params, m_background, m_originX + x, m_originY + y, x, y);
  params.lcd = Skin(size == 0 ? "SoundSelector_LCD_139X25" : size == 1 ? "SoundSelector_LCD_180X25" : nullptr);
  params.font = Font("FontHelvB11");
  params.textInset = 8;
  params.textColour = kWhite;
  control->Create(&params, id, 0);
  return control;
}

CTlkCtrlFlash* QEControlCreater::CreateMidiIndicator(int x, int y, int number, int id, bool isSwitch) {
  auto* control = new CTlkCtrlFlash();
  char name[40];
  std::snprintf(name, sizeof name, "MidiIndicatorNum%02d%s", number + 1, isSwitch ? "Sw" : "");
  CUfwBmp* skin = Skin(name);
  TlkCtrlFlashParams params;
  PlaceOver(params, m_background, m_originX + x, m_originY + y, x, y);
  params.width = skin != nullptr ? skin->GetWidth() : 0;
  params.height = HeightOf(skin, kLampLevels + 1);
  params.frames = skin;
  params.levels = kLampLevels;
  params.tableSize = kLampLevels;
  params.stepMs = kLampStepMs;
  params.levelTable = kLampLevelTable;
  control->Create(&params, id, 0);
  return control;
}

// ---------------------------------------------------------------------------------
// Value bars

int QEControlCreater::HorizontalValueBarCentre(int min, int max, int centre) {
  if (min >= 0 || max <= 0) return min;
  if (-min == max) return 0;
  return centre;
}

CRWCtrlHorizontalValueBar* QEControlCreater::CreateHorizontalValueBar(int x, int y, int width, int min, int max,
                                                                      int centre, int id) {
  auto* control = new CRWCtrlHorizontalValueBar();
  const char* backName = width == 96 ? "HorizontalValueBarBack_96X13_4C"
                         : width == 103 ? "HorizontalValueBarBack_103X13"
                                        : nullptr;
  const BitmapFont* font = Font("FontGeneva9");
  RWCtrlHorizontalValueBarParams params;
  params.x = m_originX + x;
  params.y = m_originY + y;
  params.back = Skin(backName);
  params.barX = params.barY = 2;
  params.barWidth = 63;
  params.bar = Skin("HorizontalValueBar");
  params.textX = 71;
  params.textY = 2;
  params.textChars = width == 96 ? 4 : 5;
  params.signedRange = min < 0 && (-min == max || max == 0) ? 1 : 0;
  WhiteText(params, font);
  params.min = min;
  params.max = max;
  params.centre = HorizontalValueBarCentre(min, max, centre);
  params.textDragFactor = 1.0f;
  params.dragScale = 10.0f;
  params.fineTextDragFactor = 1.0f;
  if (control->Create(&params, id, 0)) {
    control->GetEngine().SetSelectionColour(kBlue);
    control->SetFocusColour(0);
  }
  return control;
}

CRWCtrlHorizontalValueBar* QEControlCreater::CreateHorizontalValueBar96(int x, int y, int min, int max, int centre,
                                                                        int id) {
  return CreateHorizontalValueBar(x, y, 96, min, max, centre, id);
}

CRWCtrlVerticalValueBar* QEControlCreater::CreateVerticalValueBar(int x, int y, int isSigned, int min, int max,
                                                                  int centre, const char* barSkinName,
                                                                  const char* backSkinName, int id) {
  auto* control = new CRWCtrlVerticalValueBar();
  RWCtrlVerticalValueBarParams params;
  params.x = m_originX + x;
  params.y = m_originY + y;
  params.back = Skin(backSkinName);
  params.barX = params.barY = 2;
  params.bar = Skin(barSkinName);
  params.signedRange = isSigned != 0 ? 1 : 0;
  params.fontStrip = Skin("TextW6H9");
  params.min = min;
  params.max = max;
  params.centre = centre;
  params.textChars = 0;
  params.textDragFactor = 1.0f;
  params.dragScale = 10.0f;
  params.fineTextDragFactor = 1.0f;
  if (!control->Create(&params, id, 0)) {
    delete control;
    return nullptr;
  }
  return control;
}

CRWCtrlVerticalValueBar* QEControlCreater::CreateVerticalValueBarDefault(int x, int y, int isSigned, int min, int max,
                                                                         int centre, int id) {
  return CreateVerticalValueBar(x, y, isSigned, min, max, centre, "VerticalValueBarUnsigned", "VerticalValueBarBack",
                                id);
}

// ---------------------------------------------------------------------------------
// Scroll bars and lists

CTlkCtrlScrollBar* QEControlCreater::CreateScrollBar(int x, int y, int length, int orientation, int scheme, int id) {
  auto* control = new CTlkCtrlScrollBar();
  const bool vertical = orientation == 1;
  const bool red = scheme == 1;
  CUfwBmp* skin = Skin(red        ? "Scrollbar_Red_Vertical_IncDec"
                       : vertical ? "Scrollbar_Blue_Vertical_IncDec"
                                  : "Scrollbar_Blue_Horizontal_IncDec");
  TlkCtrlScrollBarParams params;
  PlaceOver(params, m_background, x, y, x, y);
  params.buttons = skin;
  params.vertical = vertical;
  params.thumbColour = red ? kRed : kBlue;
  params.trackColour = red ? kRedTrack : kBlueTrack;
  if (vertical) {
    params.width = skin != nullptr ? skin->GetWidth() : 0;
    params.height = length;
    params.marginLeft = params.marginRight = 2;
  } else {
    params.width = length;
    params.height = HeightOf(skin, 4);
    params.marginTop = params.marginBottom = 2;
  }
  params.min = 0;
  params.max = 1;
  params.pageSize = 1;
  control->Create(&params, id, 0);
  return control;
}

CTlkCtrlList* QEControlCreater::CreateList(int x, int y, int width, int height, int scheme, int columns, int rows,
                                           bool columnMajor, int id) {
  auto* control = new CTlkCtrlList();
  const BitmapFont* font = Font("FontGeneva9ForControls");
  TlkCtrlListParams params;
  PlaceOver(params, m_background, x, y, x, y);
  params.width = width;
  params.height = height;
  WhiteText(params, font);
  params.columns = columns;
  params.rows = rows;
  params.columnMajor = columnMajor;
  params.textX = 1;
  params.textY = 0;
  params.selectedColour = scheme == 1 ? kRed : kBlue;
  params.highlightColour = params.frameColour = kWhite;
  if (control->Create(&params, id, 0)) control->SetFocusColour(0);
  return control;
}
