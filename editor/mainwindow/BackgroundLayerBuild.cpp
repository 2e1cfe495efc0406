// The main window layer's builders: every control of the main window, the tab strips
// with their pages, and the teardown that takes them apart again.
#include <algorithm>

#include "editor/mainwindow/BackgroundLayer.h"
#include "editor/mainwindow/MainPages.h"
#include "editor/pages/combimulti/CombiMultiLayerBase.h"
#include "editor/layers/AboutLayer.h"
#include "editor/layers/ModalLayer.h"
#include "editor/pages/browsers/BlueBrowser.h"
#include "ui/resources/BitmapFont.h"
#include "ui/resources/CBitmapCache.h"
#include "ui/resources/CFontTable.h"
#include "ui/core/CUfwBmp.h"
#include "ui/controls/CUfwCtrlCharEditText.h"
#include "ui/core/CUfwWindow.h"
#include "ui/controls/CTabControl.h"
#include "ui/controls/CUfwCtrlKeyboard.h"
#include "ui/controls/CUfwCtrlKnob.h"
#include "ui/controls/CUfwCtrlSlideSwitch.h"
#include "ui/controls/CUfwCtrlSwitch.h"
#include "ui/controls/CUfwCtrlTextSwitch.h"
#include "ui/controls/KeyboardLayout.h"
#include "ui/controls/QEControlCreater.h"
#include "ui/controls/QEStaticText.h"

namespace {
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlue = 0xFF6178C2;

// Yields null when there is no bitmap cache; the builders below test for that before they hand the
// bitmap to a parameter struct.
CUfwBmp* Skin(const char* name) {
  CBitmapCache* cache = CBitmapCache::Instance();
  return cache != nullptr ? cache->GetBitmap(name) : nullptr;
}

// Null without a font table; CreateMainEditText answers that with a field it leaves uncreated.
const BitmapFont* Font(const char* name) {
  const CFontTable* fonts = CFontTable::Instance();
  return fonts != nullptr ? fonts->FindFont(name) : nullptr;
}

// The pages of a strip, as the layers they are.
template <typename F>
void ForEachPage(CTabControl* tab, F&& f) {
  // A strip that could not be built comes in as null and simply has no pages to visit, so the tab
  // builders need no test of their own.
  if (tab == nullptr) return;
  for (int i = 0; i < tab->GetPageCount(); ++i)
    if (auto* page = dynamic_cast<CTabPageLayer*>(tab->GetPage(i)->GetPageLayer())) f(page);
}
}  // namespace

// Takes over the control a builder has just made. A null or uncreated one is dropped with the
// local owner and null comes back, so a builder can pass on a control whose creation failed and
// store the result as it is. On success the layer's control list keeps the control until
// DestroyControls, and the returned pointer is a borrowed one that must not be deleted.
template <typename T>
T* BackgroundLayer::Adopt(T* made) {
  UfwOwned<T> control(made);
  if (control == nullptr || !control->IsCreated()) return nullptr;
  AddControl(control.get(), false);
  control->SetListener(this);
  control->Show(false);
  return control.release();
}

// ---------------------------------------------------------------------------------
// Sound area, switches and knobs

void BackgroundLayer::BuildModeSwitches() {
  QEControlCreater make(m_background, 0, 0);
  static constexpr struct {
    const char* skin;
    int x, y;
  } kSwitches[4] = {{"Switch_ModeSelect_COMBI", 17, 10},
                    {"Switch_ModeSelect_MULTI", 17, 41},
                    {"Switch_ModeSelect_PROG", 66, 10},
                    {"Switch_ModeSelect_GLOBAL", 66, 41}};
  // The row number becomes the switch's user value, and OnControlAction hands it to
  // SetModeBySwitch as the place. The table's order Combi, Multi, Program, Global must therefore
  // match kModeOfPlace there and the indices of m_mainTabs; swapping two rows would make a button
  // open another mode. All four share the id kModeSwitch, so the user value is what tells them
  // apart.
  for (int u = 0; u < 4; ++u) {
    CUfwCtrlSwitch* s = make.CreateSwitch(kSwitches[u].x, kSwitches[u].y, kSwitches[u].skin, 2, kModeSwitch);
    s->SetUserValue(u);
    m_modeSwitches[u] = Adopt(s);
  }
}

CUfwCtrlCharEditText* BackgroundLayer::CreateMainEditText(int x, int y, int width, int height, int chars,
                                                          const char* fontName, int id) {
  // The field is made before the font is tested, so a missing font gives an uncreated field
  // instead of null. Adopt drops such a field and returns null, and the callers' if statements
  // then skip its setup.
  const BitmapFont* font = Font(fontName);
  auto* field = new CUfwCtrlCharEditText();
  if (font == nullptr || font->strip == nullptr) return field;
  UfwCtrlCharEditTextParams p;
  p.x = x;
  p.y = y;
  // 0 takes the size from the font.
  p.width = width;
  p.height = height;
  p.strip = font->strip;
  // The field's skin is the main background under it.
  p.background = m_background;
  // The source position equals the field's own position because both are counted in the main
  // background: a field at 124, 18 repaints itself from the background pixels at 124, 18.
  p.sourceX = x;
  p.sourceY = y;
  p.rows = 1;
  p.columns = chars;
  p.selectionColour = kBlue;
  p.fillColour = 0;
  p.caretColour = kWhite;
  p.dragStep = 1.0;
  p.fineDragStep = 0.1;
  p.proportional = 1;
  p.font = font;
  p.textColour = kWhite;
  field->Create(&p, id, 0);
  return field;
}

// Most of these controls are not kept in members. The display updates look them up by id with
// Find, so an id changed here must stay in step with the Update methods and with the listener's
// switch statements.
void BackgroundLayer::BuildSoundArea() {
  QEControlCreater make(m_background, 0, 0);
  // The range is that of a sound number within one bank, 0 to 127, the same limits at which
  // NextSound and PreviousSound move to another bank.
  if (auto* number = Adopt(CreateMainEditText(124, 18, 35, 18, 3, "FontHelvB18", kSoundNumber))) {
    number->SetMin(0, false);
    number->SetMax(127, false);
  }
  // The name field carries the sound number as its value too, set by UpdateSoundDisplays, hence
  // the same range as the number field.
  if (auto* name = Adopt(CreateMainEditText(170, 18, 200, 18, 16, "FontHelvB18", kSoundName))) {
    name->SetMin(0, false);
    name->SetMax(127, false);
    // The name is shown, never typed here: the write browser renames.
    name->SetDoubleClickEdits(false);
  }
  Adopt(make.CreateSwitch(373, 18, "Switch_Arrow_Up", 1, kArrowUp));
  Adopt(make.CreateSwitch(373, 28, "Switch_Arrow_Down", 1, kArrowDown));
  // The bank display stands directly right of the category display, whose width is known only once
  // it exists. A category 60 wide puts the bank at 397 + 60 = 457; if the category could not be
  // made the width stays 0 and the bank takes its place at 397.
  int categoryWidth = 0;
  if (CUfwControl* category = Adopt(make.CreateTextSwitch(397, 17, "Switch_CategoryDisplay", 2, kBlue,
                                                          kCategoryDisplay, 0)))
    categoryWidth = category->GetRect().right - category->GetRect().left;
  Adopt(make.CreateTextSwitch(397 + categoryWidth, 17, "Switch_BankDisplay", 2, kBlue, kBankDisplay, 0));

  // Two rows of texts, each standing on one baseline: a caption and its value side by side
  // read as one line. Every text is one glyph cell high, so that no text clears a row of
  // its neighbours; the value face stands one row lower in its cell than the captions'.
  constexpr int kRowTop[2] = {44, 56}, kCell = 11;
  // The value texts take consecutive ids from kSwitchText1, the order in which UpdateAssignTexts
  // fills them. The captions get -1, since nothing looks them up again.
  for (int sw = 0; sw < 2; ++sw) {
    const int y = kRowTop[sw];
    const std::string label = "SW" + std::to_string(sw + 1);
    Adopt(make.CreateStaticText(127, y, 22, kCell, label.c_str(), "FontGeneva9_Shadow", kWhite, 0, 1, -1));
    Adopt(make.CreateStaticText(150, y, 78, kCell, "", "FontGeneva9_Shadow", kWhite, 0, 1, kSwitchText1 + sw));
  }
  // Knob 1 and 3 on the upper row, 2 and 4 below.
  static constexpr struct {
    // Row i of the table must describe knob i + 1: the value's id is kKnobBText + i, and
    // UpdateAssignTexts fills it from knobB[i]. Row 1, for example, is captioned "Knob2B" and
    // stands at x 271 in the lower row, y 56.
    int x, row, knob;
  } kKnobTexts[4] = {{271, 0, 1}, {271, 1, 2}, {348, 0, 3}, {348, 1, 4}};
  for (int i = 0; i < 4; ++i) {
    const auto& t = kKnobTexts[i];
    const int y = kRowTop[t.row];
    const std::string label = "Knob" + std::to_string(t.knob) + "B";
    Adopt(make.CreateStaticText(t.x - 37, y, 36, kCell, label.c_str(), "FontGeneva9_Shadow", kWhite, 0, 1, -1));
    // One pixel higher than its caption, to make up for the lower seat of the value face: in the
    // upper row the caption's cell starts at 44 and the value's at 43.
    Adopt(make.CreateStaticText(t.x, y - 1, 34, kCell, "", "FontGeneva9ForControls", kWhite, 0, 1, kKnobBText + i));
  }
  Adopt(make.CreateStaticText(387, kRowTop[0], 50, kCell, "Tempo:", "FontGeneva9_Shadow", kWhite, 0, 1, -1));
  // A thin focus frame: the field clears its frame, which must leave the caption whole.
  if (auto* tempo = Adopt(CreateMainEditText(388, kRowTop[1], 0, 0, 3, "FontGeneva9_Shadow", kTempo))) {
    tempo->SetMin(40, false);
    tempo->SetMax(240, false);
    tempo->SetFocusFrameWidth(1);
  }
}

void BackgroundLayer::BuildKnobBankSwitches() {
  QEControlCreater make(m_background, 0, 0);
  static constexpr const char* kSkins[3] = {"Switch_RTKnob_Select_Filter", "Switch_RTKnob_Select_User",
                                            "Switch_RTKnob_Select_Arp"};
  // The user value is the bank number that SelectKnobBank writes to the synth: 0 Filter, 1 User, 2
  // Arp. UpdateKnobBankDisplay picks the captions by the same numbers, so the order of the skins
  // is fixed. The switches stand 16 apart, at y 11, 27 and 43.
  for (int u = 0; u < 3; ++u) {
    CUfwCtrlSwitch* s = make.CreateSwitch(516, 11 + 16 * u, kSkins[u], 2, kKnobBankSwitch);
    s->SetUserValue(u);
    m_knobBankSwitches[u] = Adopt(s);
  }
  Adopt(make.CreateSwitch(527, 58, "Switch_Oval", 2, kOvalButton));
}

void BackgroundLayer::BuildKnobs() {
  QEControlCreater make(m_background, 0, 0);
  // The captions start empty; UpdateKnobBankDisplay writes them for the bank in use. They have ids
  // of their own because a click on one is handled in OnControlAction.
  for (int k = 0; k < 4; ++k)
    Adopt(make.CreateStaticText(571 + 59 * k, 12, 53, 12, "", "FontGeneva9", kWhite, 1, 1, kKnobCaption + k));
  // Listed one by one because the spacing is uneven: 60, 59 and 58 pixels, while the captions
  // above keep an even 59.
  static constexpr int kKnobX[4] = {577, 637, 696, 754};
  CUfwBmp* frames = Skin("Knob_RealTimeKnob");
  for (int k = 0; k < 4; ++k) {
    auto* knob = new CUfwCtrlKnob();
    if (frames != nullptr) {
      // The range 0 to 127 holds just until the first UpdateKnobBankDisplay that finds the knob's
      // parameter, which sets the limits from that parameter's definition.
      const UfwCtrlKnobParams p{.x = kKnobX[k], .y = 29, .frames = frames, .background = m_background,
                                .backgroundX = kKnobX[k], .backgroundY = 29, .frameCount = 127, .min = 0, .max = 127,
                                .step = 1};
      knob->Create(&p, kRealtimeKnob + k, 0);
    }
    m_knobs[k] = Adopt(knob);
  }
}

// ---------------------------------------------------------------------------------
// Tab strips and their pages

UfwOwned<CTabControl> BackgroundLayer::BuildMainTab(int id, int place, const char* tabSkin, const MainTabShape& shape) {
  // Builds one strip with its pages, or returns null if the strip's bitmap is missing or its
  // creation fails. The caller owns the strip, while the layer's control list holds a plain
  // pointer to it. That is why Adopt is not used here and why DeleteTab has to take the strip off
  // the list before freeing it.
  CUfwBmp* tabs = Skin(tabSkin);
  if (tabs == nullptr) return nullptr;
  UfwOwned<CTabControl> tab(new CTabControl());
  const TabControlParams p{.x = 244, .y = 82, .width = shape.width, .tabWidth = shape.tabWidth, .tabHeight = 32,
                           .tabGap = shape.gap, .firstTabExtra = 2, .lastTabExtra = shape.lastExtra, .tabs = tabs,
                           .background = m_background, .backgroundX = 244, .backgroundY = 82};
  if (!tab->Create(&p, id, 0)) return nullptr;
  // Strips start hidden; RefreshMainTabs later shows the one that belongs to the synth's mode and
  // hides the others.
  tab->Hide(false);
  AddControl(tab.get(), false);
  tab->SetListener(this);
  const int count = static_cast<int>(MainPagesOf(place).size());
  for (int i = 0; i < count; ++i) {
    // The Program play page leaves room for the overview panes below it.
    const bool small = place == kPlaceProg && i == 0;
    CUfwBmp* skin = Skin(small ? "Background_MainTab_Small" : "Background_MainTab_Large");
    UfwOwned<CTabPageLayer> page(CreateMainPage(place, i, m_synth));
    if (page == nullptr) continue;
    if (auto* edit = dynamic_cast<EditTabPageLayerBase*>(page.get())) edit->SetPageHost(this);
    // Of the many pages a musician sees a few: each makes its controls when first shown.
    page->BuildAtFirstShow();
    // A page without a background, or one whose creation fails, is dropped here by its owner, and
    // the strip goes on without it.
    if (skin == nullptr || !page->CreateWithBackground(PageBackground{0, 0, skin}, m_window)) continue;
    page->SetDirty();
    // The strip lists the page; the teardown takes it with the strip.
    tab->AddPage(m_window, page.release());
  }
  return tab;
}

void BackgroundLayer::AddNoteReceiver(CUfwWindowLayer* layer) {
  // The cast goes sideways from the layer to the receiver interface, so a null layer or one that
  // takes no MIDI gives null and is ignored. The search keeps a layer from being listed twice,
  // which would hand it each message twice.
  auto* receiver = dynamic_cast<IMIDIReceiver*>(layer);
  if (receiver != nullptr && std::find(m_noteReceivers.begin(), m_noteReceivers.end(), receiver) == m_noteReceivers.end())
    m_noteReceivers.push_back(receiver);
}

void BackgroundLayer::RegisterMIDIReceivers(CTabPageLayer* page, bool withLower) {
  // A page that has not made its controls yet cannot be asked for its lower strip. It waits in the
  // list together with its flag until RegisterBuiltPages tries again.
  if (!page->IsBuilt()) {
    m_unbuiltPages.emplace_back(page, withLower);
    return;
  }
  AddNoteReceiver(page);
  if (CTabControl* lower = withLower ? page->GetLowerTabs() : nullptr)
    for (int i = 0; i < lower->GetPageCount(); ++i) AddNoteReceiver(lower->GetPage(i)->GetPageLayer());
}

void BackgroundLayer::RegisterBuiltPages() {
  if (m_unbuiltPages.empty()) return;
  // The list is swapped out before the loop because RegisterMIDIReceivers puts pages that are
  // still unbuilt back into m_unbuiltPages. Walking that member directly would append to it during
  // the walk and invalidate the iterators. With five pages waiting and two built since, two are
  // registered and three wait on.
  std::vector<std::pair<CTabPageLayer*, bool>> waiting;
  waiting.swap(m_unbuiltPages);
  for (const auto& [page, withLower] : waiting) RegisterMIDIReceivers(page, withLower);
}

const std::vector<IMIDIReceiver*>& BackgroundLayer::GetNoteReceivers() {
  // Pages are built when first shown, so each request first catches up on those built since the
  // last one. The reference returned is to the member itself, which later calls may extend and the
  // teardown empties.
  RegisterBuiltPages();
  return m_noteReceivers;
}

UfwOwned<CTabControl> BackgroundLayer::BuildProgTab() {
  // Uses m_mainWidth, so BuildMainTabs must have measured the bitmaps before this runs.
  UfwOwned<CTabControl> tab = BuildMainTab(kProgTab, kPlaceProg, "Tab_Prog_Main",
                                           {.width = m_mainWidth, .tabWidth = 54, .gap = 3, .lastExtra = 9});
  ForEachPage(tab.get(), [this](CTabPageLayer* page) { RegisterMIDIReceivers(page, true); });
  return tab;
}

UfwOwned<CTabControl> BackgroundLayer::BuildCombiTab() {
  UfwOwned<CTabControl> tab =
      BuildMainTab(kCombiTab, kPlaceCombi, "Tab_Combi_Main", {.tabWidth = 61, .gap = 2, .lastExtra = 4});
  ForEachPage(tab.get(), [this](CTabPageLayer* page) { RegisterMIDIReceivers(page, true); });
  return tab;
}

UfwOwned<CTabControl> BackgroundLayer::BuildMultiTab() {
  UfwOwned<CTabControl> tab =
      BuildMainTab(kMultiTab, kPlaceMulti, "Tab_Multi_Main", {.tabWidth = 61, .gap = 2, .lastExtra = 4});
  // The pages with track columns are also remembered as plain pointers, so that ShowTrackGroupAll
  // can switch all of them together. TearDownLayers clears that list once the pages are gone.
  ForEachPage(tab.get(), [this](CTabPageLayer* page) {
    RegisterMIDIReceivers(page, true);
    if (auto* columns = dynamic_cast<CombiMultiLayerBase*>(page)) m_trackShiftPages.push_back(columns);
  });
  return tab;
}

UfwOwned<CTabControl> BackgroundLayer::BuildGlobalTab() {
  UfwOwned<CTabControl> tab = BuildMainTab(kGlobalTab, kPlaceGlobal, "Tab_Global_Main_Q70",
                                           {.width = m_mainWidth, .tabWidth = 61, .gap = 2, .lastExtra = 4});
  // Only the pages themselves; their lower strips type nothing played.
  ForEachPage(tab.get(), [this](CTabPageLayer* page) { RegisterMIDIReceivers(page, false); });
  return tab;
}

void BackgroundLayer::BuildMainTabs() {
  // The widest of these bitmaps sets the width of the Program and Global strips: widths of 560,
  // 500 and 540 would give at least 560. A missing bitmap is passed over. This has to come before
  // the strips are built.
  for (const char* name : {"Tab_Combi_Main", "Tab_Global_Main_Q60", "Tab_Prog_Main"})
    if (CUfwBmp* bitmap = Skin(name)) m_mainWidth = std::max(m_mainWidth, bitmap->GetWidth());
  m_mainTabs[kPlaceProg] = BuildProgTab();
  m_mainTabs[kPlaceCombi] = BuildCombiTab();
  m_mainTabs[kPlaceMulti] = BuildMultiTab();
  m_mainTabs[kPlaceGlobal] = BuildGlobalTab();
  // Combi is the strip shown until the first refresh, in line with PlaceOfMode, which falls back
  // to Combi.
  if (m_mainTabs[kPlaceCombi] != nullptr) m_mainTabs[kPlaceCombi]->Show(false);

  QEControlCreater make(m_background, 0, 0);
  if (auto* shift = make.CreateHorizontalSlideSwitch(757, 83, "Switch_Multi_TrackShift", 2, kTrackShift)) {
    shift->SetDisabledBitmap(Skin("Switch_Multi_TrackShift_Disable"));
    Adopt(shift);
  }
}

void BackgroundLayer::BuildBlueBrowserTab() {
  CUfwBmp* tabs = Skin("Tab_BlueBrowser_Browser");
  // Without the bitmap the pointer stays null and the whole browser is left out, but the menu
  // button below is still made.
  UfwOwned<CTabControl> tab(tabs != nullptr ? new CTabControl() : nullptr);
  const TabControlParams p{.x = 4, .y = 83, .tabWidth = 76, .tabHeight = 31, .tabGap = 2, .firstTabExtra = 2,
                           .lastTabExtra = 5, .tabs = tabs, .background = m_background, .backgroundX = 4,
                           .backgroundY = 83};
  if (tab != nullptr && tab->Create(&p, kBlueBrowserTab, 0)) {
    AddControl(tab.get(), false);
    tab->SetListener(this);
    tab->Show(false);
    // The data is shared by both browser pages and outlives them: TearDownLayers detaches it
    // without deleting it, so a second build finds the same object and just attaches it again.
    if (m_blueData == nullptr) m_blueData = std::make_unique<BlueBrowserData>(m_synth);
    m_blueData->Attach();
    UfwOwned<BlueBrowserBase> pages[2] = {UfwOwned<BlueBrowserBase>(new BigBlueBrowserLayer(m_synth, m_blueData.get())),
                                          UfwOwned<BlueBrowserBase>(new SmallBlueBrowserLayer(m_synth, m_blueData.get()))};
    static constexpr const char* kSkins[2] = {"Background_BlueBrowser_Large", "Background_BlueBrowser_Small"};
    for (int i = 0; i < 2; ++i) {
      if (!pages[i]->CreatePage(kSkins[i], m_window)) continue;
      // The data must learn of the page before release empties the owner on the next line.
      m_blueData->AddPage(pages[i].get());
      tab->AddPage(m_window, pages[i].release());
    }
    // The small browser is the start page.
    tab->SelectTab(1);
    tab->Redraw(0);
    m_blueBrowserTab = std::move(tab);
  }
  QEControlCreater make(m_background, 0, 0);
  Adopt(make.CreateSwitch(165, 83, "Switch_Utility", 1, kPageMenuButton));
}

// ---------------------------------------------------------------------------------
// Keyboard, wheels, logos

void BackgroundLayer::BuildKeyboard() {
  CUfwBmp* keys = Skin("ControllerKeyboard");
  auto* keyboard = new CUfwCtrlKeyboard();
  if (keys != nullptr) {
    // The layout is worked out from an eighth of the bitmap's height, so a bitmap 400 high gives
    // 50. It is kept in a member because the keyboard goes on pointing into it after this method
    // returns.
    m_keyboardLayout = std::make_unique<UfwKeyboardLayout>(UfwMakeKeyboardLayout(keys->GetHeight() / 8));
    const UfwCtrlKeyboardParams p = m_keyboardLayout->Params(131, 529, keys);
    keyboard->Create(&p, kKeyboard, 0);
  }
  m_keyboard = Adopt(keyboard);
}

// Returns false at the first wheel that fails. The pitch wheel may then already be adopted; the
// teardown frees it with the other controls.
bool BackgroundLayer::BuildWheels() {
  CUfwBmp* frames = Skin("ControllerWheel");
  static constexpr struct {
    int x, start, spring;
  } kWheels[2] = {{91, 640, 1}, {112, 0, 0}};
  for (int u = 0; u < 2; ++u) {
    UfwOwned<CUfwCtrlWheel> wheel(new CUfwCtrlWheel());
    // The range 0 to 1270 in steps of 10 has 128 positions, one for each frame. The first wheel
    // rests at 640, position 64, and springs back there; the second starts at 0 and stays where it
    // is put.
    const UfwCtrlWheelParams p{.x = kWheels[u].x, .y = 539, .frames = frames, .background = m_background,
                               .backgroundX = kWheels[u].x, .backgroundY = 539, .frameCount = 128, .min = 0,
                               .max = 1270, .step = 10, .springValue = kWheels[u].start,
                               .springBack = kWheels[u].spring};
    // The loop index goes along with the shared id kWheel, and PlayWheel tells pitch (0) from
    // modulation (1) by the user value.
    if (frames == nullptr || !wheel->Create(&p, kWheel, u)) return false;
    wheel->SetValue(kWheels[u].start, false);
    (u == 0 ? m_pitchWheel : m_modWheel) = Adopt(wheel.release());
  }
  return true;
}

void BackgroundLayer::BuildLogos() {
  QEControlCreater make(m_background, 0, 0);
  // Both logos have two frames, chosen by UpdateLogoState: 0 while the synth is connected and
  // responding, 1 otherwise.
  Adopt(make.CreateSwitch(28, 570, "Image_Logo_ZOLT", 2, kLogoMaker));
  Adopt(make.CreateSwitch(8, 547, "Image_Logo_QEditor", 2, kLogoEditor));
}

// ---------------------------------------------------------------------------------
// Teardown

void BackgroundLayer::DeleteTab(UfwOwned<CTabControl>& tab) {
  if (tab == nullptr) return;
  // The order matters: the pages go first, then the strip leaves the layer's control list, and
  // then it is freed. Freed any earlier, it would leave a dangling pointer in the list that
  // DestroyControls walks.
  DestroyTabPages(tab.get());
  RemoveControl(tab.get());
  tab.reset();
}

bool BackgroundLayer::TearDownLayers() {
  QESynthLayer::TearDownLayers();
  // The sections hold this layer as a sink, so it signs off before its controls go; a change
  // reported later would otherwise reach a layer without them.
  for (Q27Q0::ISection* section : m_sectionSinks) section->RemoveSink(this);
  m_sectionSinks.clear();
  RemoveAboutLayer();
  RemoveNoticeLayer();
  if (m_modalLayer != nullptr) CloseModalLayer();
  DeleteTab(m_blueBrowserTab);
  if (m_blueData != nullptr) m_blueData->Detach();
  for (UfwOwned<CTabControl>& tab : m_mainTabs) DeleteTab(tab);
  // These three lists hold plain pointers to pages that were destroyed with their strips just
  // above, so they must be emptied here.
  m_noteReceivers.clear();
  m_unbuiltPages.clear();
  m_trackShiftPages.clear();
  DestroyControls();
  // DestroyControls has freed what these members point to. The other methods test them for null,
  // so clearing them lets a late call pass over the missing controls.
  m_knobs.fill(nullptr);
  m_modeSwitches.fill(nullptr);
  m_knobBankSwitches.fill(nullptr);
  m_keyboard = nullptr;
  m_pitchWheel = m_modWheel = nullptr;
  // After the keyboard, which points into it.
  m_keyboardLayout.reset();
  return true;
}
