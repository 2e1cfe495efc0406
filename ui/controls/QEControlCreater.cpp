#include "ui/controls/QEControlCreater.h"

#include "ui/CBitmapCache.h"
#include "ui/CFontTable.h"
#include "ui/CUfwBmp.h"
#include "ui/controls/CRWCtrlEnvelopeGraph.h"
#include "ui/controls/CRWCtrlFilterGraph.h"
#include "ui/controls/CUfwCtrlSlideSwitch.h"
#include "ui/controls/CUfwCtrlSwitch.h"
#include "ui/controls/CUfwCtrlTextSwitch.h"
#include "ui/controls/Q27ZoneSlopeBar.h"

namespace {

constexpr DropdownStyleSpec kDropdownStyleTable[QEControlCreater::kDropdownStyles] = {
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
};

// Points of the editor's envelopes: the handles each graph type offers.
constexpr int kEnvelopePoints = 6;
constexpr unsigned char kEditableType0[kEnvelopePoints] = {1, 1, 1, 0, 0, 1};
constexpr unsigned char kEditableTypes12[kEnvelopePoints] = {1, 1, 1, 1, 0, 1};
constexpr int kGraphMin = 0, kGraphMax = 198, kHandleSize = 11;
constexpr float kGraphDisabledAlpha = 0.4f;

int HeightOf(const CUfwBmp* skin, int divisor) { return skin != nullptr && divisor > 0 ? skin->GetHeight() / divisor : 0; }

}  // namespace

QEControlCreater::QEControlCreater(CUfwBmp* background, int originX, int originY)
    : m_background(background), m_originX(originX), m_originY(originY) {}

const DropdownStyleSpec* QEControlCreater::DropdownStyle(int style) {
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
