/*
 * Builds the main window layer, drives it from the idle step and puts dialogs over it. The logo
 * menu and the edit pages post requests into a locked queue; the idle step takes at most one per
 * run and opens the About box or a browser for it. A dialog is a modal layer that carries a
 * disabled tab strip with one page, and overlays are taken off the editor window before they are
 * destroyed. Flags and time stamps left by other handlers are worked off at idle too. Incoming
 * MIDI moves the keyboard and wheels on screen, and note-ons go on to the pages that listen.
 */
#include "editor/mainwindow/BackgroundLayer.h"

#include <algorithm>
#include <cstdio>

#include "editor/shell/Q27Vst.h"
#include "editor/layers/NoticeLayer.h"
#include "editor/shell/Q27VstEditor.h"
#include "editor/layers/AboutLayer.h"
#include "editor/layers/ModalLayer.h"
#include "editor/layers/QEControlContainer.h"
#include "editor/layers/VersionString.h"
#include "editor/pages/browsers/BlueBrowser.h"
#include "editor/pages/browsers/RedBrowser.h"
#include "editor/pages/browsers/WriteBrowser.h"
#include "editor/pages/program/ProgOverview.h"
#include "editor/pages/program/ProgOverviewPanes.h"
#include "synth/sections/ISection.h"
#include "base/Clock.h"
#include "ui/resources/CBitmapCache.h"
#include "ui/core/CUfwBmp.h"
#include "ui/core/CUfwDrawContext.h"
#include "ui/dialogs/CUfwPopupMenu.h"
#include "ui/core/CUfwWindow.h"
#include "ui/controls/CTabControl.h"
#include "ui/controls/CUfwCtrlKeyboard.h"
#include "ui/controls/KeyboardLayout.h"

using namespace Q27Q0;

namespace {
// The separators of the display row.
constexpr int kSeparatorX[4] = {125, 231, 308, 384};
// The bottom is exclusive: the lines cover rows 43 to 63, 21 pixels.
constexpr int kSeparatorTop = 43, kSeparatorBottom = 64;
// Presses above the keyboard strip end an audition.
constexpr int kKeyboardTop = 528;
// The offline notice lies over the top of the keyboard, which plays nothing offline.
constexpr CUfwRect kNoticeRect{131, kKeyboardTop + 1, 822, kKeyboardTop + 17};
}  // namespace

// The browsers' data is made with the layer, on the window thread: the timer that paces
// the instrument's pause belongs to the thread that makes it, and the layer may be built on
// the repaint thread.
BackgroundLayer::BackgroundLayer(Q27Vst* plugIn, IRemoteSynth* synth)
    : QESynthLayer(synth), m_plugIn(plugIn), m_blueData(std::make_unique<BlueBrowserData>(synth)) {}

BackgroundLayer::~BackgroundLayer() {
  // Virtual calls made from a base destructor no longer reach this class's overrides, so a layer
  // that still exists is destroyed here, while its members are alive.
  if (m_created) Destroy();
  CUfwAutoLock hold(m_requestLock);
  m_requests.clear();
}

// ---------------------------------------------------------------------------------
// Build

bool BackgroundLayer::BuildLayers() {
  m_refreshMainTabs = m_browserRefresh = false;
  m_overviewShown = true;
  // -1 means nothing is pending; OnIdle skips a jump time of -1.
  m_categoryJumpTime = m_bankJumpTime = m_pendingPage = -1;
  // RemoveOverlay takes layers off through this copy rather than through m_window.
  m_editorWindow = m_window;
  if (m_background == nullptr)
    if (CBitmapCache* cache = CBitmapCache::Instance()) m_background = cache->GetBitmap(kBackgroundSkin);

  BuildModeSwitches();
  BuildSoundArea();
  BuildKnobBankSwitches();
  BuildKnobs();
  PageKit::BuildOverviewPanes(this);
  BuildMainTabs();
  BuildBlueBrowserTab();
  BuildKeyboard();
  BuildWheels();
  BuildLogos();

  // The controls must exist by now, because registering with the synth lets notices arrive that
  // refresh them.
  QESynthLayer::BuildLayers();
  if (m_synth != nullptr) {
    // The five sound sections are heard whatever the current mode is. The list keeps just the
    // sections that accepted the sink.
    for (int kind : {kSectionProgPlay, kSectionProgEdit, kSectionCombiPlay, kSectionCombiEdit, kSectionMulti})
      if (ISection* section = m_synth->GetSoundSection(kind); section != nullptr && section->AddSink(this))
        m_sectionSinks.push_back(section);
    if (ISection* rtc = m_synth->GetRTCSection(); rtc != nullptr && rtc->AddSink(this)) m_sectionSinks.push_back(rtc);
    // The category names live in the global settings: a renamed category shows at once.
    if (ISection* global = m_synth->GetGlobalSection(); global != nullptr && global->AddSink(this))
      m_sectionSinks.push_back(global);
  }
  // Leaves the first refresh of the main tabs to the next idle step.
  m_refreshMainTabs = true;
  ShowTrackGroupAll(0);
  UpdateLogoState();
  SetDirty();
  return true;
}

// ---------------------------------------------------------------------------------
// Idle

// Each sound browsed in an audition goes to the instrument without an event, and so may
// the return to the sound before it: the sound displays look for the current sound
// themselves, so that the musician sees what is being heard.
void BackgroundLayer::FollowCurrentSound() {
  // Before the first display update there is no shown sound to compare with, so nothing is
  // followed yet.
  if (m_synth == nullptr || m_shownSound[0] == -1) return;
  uint8_t sound[2] = {0, 0};
  m_synth->GetCurSound(sound);
  // The mode is part of the comparison, so the same bank and number in another mode still count as
  // a different sound.
  if (m_shownSound != std::array<int, 3>{SoundMode(), sound[0], sound[1]}) UpdateSoundDisplays();
}

void BackgroundLayer::OnIdle(int elapsedMs) {
  // The base drains the queued synth notices first, so flags that their handlers raise are served
  // further down in the same step.
  QESynthLayer::OnIdle(elapsedMs);
  BrowserRequest request{};
  // PopRequest copies the request out and releases the queue lock before a browser is built, so
  // posting threads do not wait for that.
  if (PopRequest(&request)) {
    switch (request.kind) {
      case kRequestAbout: OpenAboutLayer(); break;
      case kRequestRedBrowser: OpenRedBrowser(request.a, request.b, request.c); break;
      case kRequestWriteBrowser: OpenWriteBrowser(); break;
    }
  }
  if (m_refreshMainTabs) {
    // Cleared before the call, so that a refresh asked for while it runs survives until the next
    // step. The browser flag below follows the same order.
    m_refreshMainTabs = false;
    RefreshMainTabs();
  }
  if (m_blueData != nullptr) m_blueData->DrainEvents();
  FollowCurrentSound();
  FollowLockedOut();
  if (m_browserRefresh) {
    m_browserRefresh = false;
    if (m_blueData != nullptr) m_blueData->RefillPages(false);
  }
  const int now = static_cast<int>(Ufw::TimeGetTime());
  // A jump display falls back to entry 0 once more than 100 ms have passed since its time stamp:
  // stamped at 5000, it is left alone at 5100 and reset at 5101.
  for (auto [time, id] : {std::pair<int*, int>{&m_categoryJumpTime, kCategoryDisplay}, {&m_bankJumpTime, kBankDisplay}}) {
    if (*time == -1 || now - *time <= 100) continue;
    if (CUfwControl* display = Find(id)) display->SetValue(0, true);
    *time = -1;
    // The check of this flag has already run, so the browser pages are refilled in the next idle
    // step.
    m_browserRefresh = true;
  }
  // Overlays merely flag that they want to close. Destroying them here keeps a layer from being
  // deleted inside its own event handler.
  if (m_aboutLayer != nullptr && m_aboutLayer->IsCloseRequested()) RemoveAboutLayer();
  if (m_modalLayer != nullptr && m_modalLayer->IsCloseRequested()) CloseModalLayer();
  for (int i = 0; i < GetControlCount(); ++i) GetControl(i)->Refresh(elapsedMs);
}

// ---------------------------------------------------------------------------------
// Requests, About box and modal layer

void BackgroundLayer::PostRequest(const BrowserRequest& request) {
  CUfwAutoLock hold(m_requestLock);
  m_requests.push_back(request);
}

void BackgroundLayer::PostRequestArgs(PageRequest kind, int a, int b, int c) { PostRequest(BrowserRequest{kind, a, b, c}); }

// Takes the oldest request. An empty queue returns false and leaves out untouched; with a null out
// the request is dropped.
bool BackgroundLayer::PopRequest(BrowserRequest* out) {
  CUfwAutoLock hold(m_requestLock);
  if (m_requests.empty()) return false;
  if (out != nullptr) *out = m_requests.front();
  m_requests.pop_front();
  return true;
}

std::string BackgroundLayer::GetProductName() { return ProductNameString; }

std::string BackgroundLayer::GetVersionString() { return GetPlugInVersionString(); }

// Does nothing while the box is already open. If the layer cannot be made, the pointer stays null
// and a later request can try again.
void BackgroundLayer::OpenAboutLayer() {
  if (m_aboutLayer != nullptr || m_window == nullptr) return;
  const CUfwRect all{0, 0, GetWidth(), GetHeight()};
  m_aboutLayer = AddOverlay(UfwOwned<AboutLayer>(new AboutLayer(GetProductName(), GetVersionString())), all);
  // Escape and Enter close it without a click first.
  if (m_aboutLayer != nullptr) m_aboutLayer->SetKeyFocus(m_aboutLayer.get());
}

// The layer is passed by value, so the early return destroys it. The rectangle's edges are turned
// into a size: kNoticeRect, 131 to 822 by 529 to 545, gives 691 by 16.
template <typename Layer>
UfwOwned<Layer> BackgroundLayer::AddOverlay(UfwOwned<Layer> layer, const CUfwRect& rect) {
  if (!layer->Create(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, m_window)) return nullptr;
  layer->Show(false);
  layer->SetDirty();
  return layer;
}

// The window must drop its pointer before the layer is destroyed, or it would keep a dangling one.
// The main layer is then repainted where the overlay lay. A null layer is ignored, so callers need
// not check.
template <typename Layer>
void BackgroundLayer::RemoveOverlay(UfwOwned<Layer>& layer) {
  if (layer == nullptr) return;
  if (m_editorWindow != nullptr) m_editorWindow->RemoveLayer(layer.get(), false);
  layer.reset();
  SetDirty();
}

// Acts just when the wanted state and the presence of the notice differ. A notice that could not
// be made leaves the pointer null, so the next idle step tries again.
void BackgroundLayer::FollowLockedOut() {
  const bool wanted = m_plugIn != nullptr && m_plugIn->IsLockedOut();
  if (wanted == (m_noticeLayer != nullptr) || m_window == nullptr) return;
  if (!wanted) {
    RemoveNoticeLayer();
    return;
  }
  m_noticeLayer = AddOverlay(UfwOwned<NoticeLayer>(new NoticeLayer(Q27Vst::kLockedOutNotice)), kNoticeRect);
}

void BackgroundLayer::RemoveNoticeLayer() { RemoveOverlay(m_noticeLayer); }

void BackgroundLayer::RemoveAboutLayer() { RemoveOverlay(m_aboutLayer); }

// Takes a dialog down from the inside out: the pages, the strip's place on the modal layer, the
// strip, then the layer itself. Each part may be missing, which lets OpenDialogPage call this
// after a failure halfway through.
void BackgroundLayer::CloseModalLayer() {
  if (m_dialogTab != nullptr) {
    DestroyTabPages(m_dialogTab.get());
    if (m_modalLayer != nullptr) m_modalLayer->RemoveControl(m_dialogTab.get());
    m_dialogTab.reset();
  }
  RemoveOverlay(m_modalLayer);
  SetDirty();
}

// The offline notice is not tested here, so dialogs can open while it is shown.
bool BackgroundLayer::CanOpenDialog() const {
  return m_window != nullptr && m_synth != nullptr && m_modalLayer == nullptr && m_dialogTab == nullptr &&
         m_aboutLayer == nullptr;
}

// The skins and the guard are checked before anything is made, and a null tabSkin counts as a
// missing skin. The page is owned by value, so a false return destroys it.
bool BackgroundLayer::OpenDialogPage(UfwOwned<CTabPageLayer> page, const char* tabSkin, const char* pageSkin,
                                     int height, bool closesOnClickBeside) {
  CBitmapCache* cache = CBitmapCache::Instance();
  CUfwBmp* tabs = cache != nullptr && tabSkin != nullptr ? cache->GetBitmap(tabSkin) : nullptr;
  CUfwBmp* background = cache != nullptr ? cache->GetBitmap(pageSkin) : nullptr;
  if (page == nullptr || !CanOpenDialog() || tabs == nullptr || background == nullptr) return false;
  m_modalLayer.reset(new ModalLayer());
  m_modalLayer->SetClosesOnClickBeside(closesOnClickBeside);
  if (!m_modalLayer->Create(0, 0, GetWidth(), height, m_window)) {
    CloseModalLayer();
    return false;
  }
  m_modalLayer->Show(false);
  m_modalLayer->SetDirty();
  UfwOwned<CTabControl> tab(new CTabControl());
  // The background offsets equal the strip's own position, so the main background continues behind
  // the strip without a shift.
  const TabControlParams p{.x = 4, .y = 83, .height = tabs->GetHeight(), .tabWidth = 154, .tabHeight = 31,
                           .tabGap = 2, .firstTabExtra = 2, .lastTabExtra = 5, .tabs = tabs,
                           .background = m_background, .backgroundX = 4, .backgroundY = 83};
  if (!tab->Create(&p, kDialogTab, 0)) {
    CloseModalLayer();
    return false;
  }
  // Stored before the page is created, so that CloseModalLayer finds the strip if that fails.
  m_dialogTab = std::move(tab);
  m_dialogTab->SetListener(this);
  m_dialogTab->Enable(false);
  m_modalLayer->AddControl(m_dialogTab.get(), false);
  m_dialogTab->Show(false);
  if (!page->CreateWithBackground(PageBackground{0, 0, background}, m_window)) {
    // The strip does not hold the page yet, so closing the modal layer would not destroy it; it
    // goes first, while the modal layer still exists.
    page.reset();
    CloseModalLayer();
    return false;
  }
  // The strip only lists its pages: from here on the modal layer's closing takes it.
  CTabPageLayer* shown = page.release();
  m_dialogTab->AddPage(m_window, shown);
  shown->SetDirty();
  shown->Open();
  return true;
}

void BackgroundLayer::OpenRedBrowser(int browserType, int sectionKind, ParamId id) {
  // Checked here as well as in OpenDialogPage, so that no browser is built in vain and m_synth is
  // not null below.
  if (!CanOpenDialog()) return;
  UfwOwned<CTabPageLayer> browser(RedBrowserBase::Create(browserType, m_synth, sectionKind, id));
  if (browser == nullptr) return;
  // The keyboard strip below stays usable; nothing is typed here, so a click beside it
  // cancels it.
  OpenDialogPage(std::move(browser), RedBrowserBase::TabSkin(browserType), "Background_RedBrowser", GetHeight() - 72, true);
}

// The tab skin follows the sound mode, and a mode without one opens nothing. Unlike the red
// browser, this dialog covers the full height, keyboard included, and a click beside it does not
// close it.
void BackgroundLayer::OpenWriteBrowser() {
  if (!CanOpenDialog()) return;
  const char* tab = nullptr;
  switch (m_synth->GetSoundMode()) {
    case kSoundCombi: tab = "Tab_Write_Combi"; break;
    case kSoundProgram: tab = "Tab_Write_Prog"; break;
    case kSoundMulti: tab = "Tab_Write_Multi"; break;
    default: return;
  }
  UfwOwned<WriteBrowser> browser(new WriteBrowser(m_synth, 0));
  browser->SetCaption(GetProductName());
  OpenDialogPage(std::move(browser), tab, "Background_BlueBrowser_Small", GetHeight(), false);
}

void BackgroundLayer::OpenRenameBrowser(int kind) {
  if (!CanOpenDialog()) return;
  const char* tab = nullptr;
  // Pages 4 and 5 of the Global strip can rename. Another page, or -1 when there is no strip,
  // opens nothing.
  switch (GetGlobalPageIndex()) {
    case 4: tab = "Tab_Rename_DrumKit"; break;
    case 5: tab = "Tab_Rename_ArpPattern"; break;
    default: return;
  }
  UfwOwned<RenameBrowser> browser(new RenameBrowser(m_synth, kind));
  browser->SetCaption(GetProductName());
  OpenDialogPage(std::move(browser), tab, "Background_BlueBrowser_Small", GetHeight(), false);
}

// ---------------------------------------------------------------------------------
// Painting

void BackgroundLayer::PaintBackground(CUfwDrawContext* ctx) { QESynthLayer::PaintBackground(ctx); }

void BackgroundLayer::PaintDecorations(CUfwDrawContext* ctx) {
  if (ctx == nullptr) return;
  // One pixel wide lines, filled so that they hit exactly their column.
  ctx->SetBrushColor(0xFFFFFFFF);
  for (int x : kSeparatorX) ctx->FillRectI(x, kSeparatorTop, 1, kSeparatorBottom - kSeparatorTop);
  for (int i = 0; i < GetPanelCount(); ++i) GetPanel(i)->Paint(ctx);
}

// ---------------------------------------------------------------------------------
// Mouse

bool BackgroundLayer::DispatchLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) {
  // Runs before the press reaches a control, so the audition has ended by the time the control
  // acts. Presses inside the browser strip leave it running.
  if (y < kKeyboardTop && m_synth != nullptr && m_synth->IsAuditioning()) {
    bool inBrowser = false;
    if (m_blueBrowserTab != nullptr) {
      const CUfwRect& r = m_blueBrowserTab->GetRect();
      inBrowser = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    }
    if (!inBrowser) m_synth->EndAudition(false);
  }
  return QESynthLayer::DispatchLButtonDown(mouse, x, y, mods);
}

bool BackgroundLayer::OnLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) {
  QESynthLayer::OnLButtonDown(mouse, x, y, mods);
  if (m_synth == nullptr || m_synth->GetMode() != kModeProgramPlay) return true;
  for (int i = 0; i < GetPanelCount(); ++i) {
    const QEControlContainer* pane = GetPanel(i);
    const int dx = x - pane->GetX(), dy = y - pane->GetY();
    // Both far edges count as inside: a pane 100 wide accepts dx from 0 to 100. Where panes touch,
    // the first in panel order wins.
    if (dx < 0 || dy < 0 || dx > pane->GetWidth() || dy > pane->GetHeight()) continue;
    // The pane's jump code and the height of the click within the pane choose the edit page and
    // its lower tab.
    const PageKit::OverviewJump jump = PageKit::OverviewJumpOf(pane->GetJumpCode(), dy);
    std::printf("Select Edit TabIndex%d, %d\n", jump.page, jump.lowerTab);
    std::fflush(stdout);
    {
      // Held for the tab change alone and released before the window is asked to drop the key
      // focus.
      CUfwAutoLock hold(m_controlLock);
      SelectModeTab(kModeProgramEdit, jump.page, jump.lowerTab);
    }
    if (m_window != nullptr) m_window->ReleaseKeyFocus(nullptr);
    break;
  }
  return true;
}

// ---------------------------------------------------------------------------------
// MIDI shown on screen

void BackgroundLayer::SendToReceivers(uint8_t status, uint8_t data1, uint8_t data2) {
  // Only a page shown can act on a note, and showing builds it: it is listed by now.
  RegisterBuiltPages();
  for (IMIDIReceiver* receiver : m_noteReceivers) receiver->ReceiveMIDI(status, data1, data2);
}

void BackgroundLayer::ReceiveMIDI(uint8_t status, uint8_t data1, uint8_t data2) {
  // The channel bits are masked off, so notes and wheels of all 16 channels are shown alike.
  switch (status & 0xF0) {
    case 0x80:
      if (m_keyboard != nullptr) m_keyboard->SetValue(data1, true);
      break;
    case 0x90:
      if (data2 > 0) {
        // The gesture bit tells the keyboard that the key goes down; the bare note number releases
        // it. Note 60 arrives as 60 with the bit set, and later as plain 60.
        if (m_keyboard != nullptr) m_keyboard->SetValue(static_cast<int>(data1 | kUfwGestureBit), true);
        // Receivers hear note-ons with a velocity above 0; a note-on with velocity 0 is a release
        // in MIDI and stops at the keyboard.
        SendToReceivers(status, data1, data2);
      } else if (m_keyboard != nullptr) {
        m_keyboard->SetValue(data1, true);
      }
      break;
    case 0xB0:
      // Scales 0 to 127 onto the wheel's range, rounding down: with a maximum of 100, a value of
      // 64 gives 50.
      if (data1 == 1 && m_modWheel != nullptr) m_modWheel->SetValue(m_modWheel->GetMax() * data2 / 127, true);
      break;
    case 0xE0:
      // The bend is a 14-bit value with its low seven bits in data1. The centre, 0 and 64, makes
      // 8192, which on a wheel with a maximum of 127 gives 63.
      if (m_pitchWheel != nullptr) m_pitchWheel->SetValue(m_pitchWheel->GetMax() * (data1 | data2 << 7) / 0x3FFF, true);
      break;
    default: break;
  }
}

void BackgroundLayer::AllSoundOff() {
  if (m_synth != nullptr) {
    for (uint8_t c = 0; c < 16; ++c) {
      // Controller 120 is All Sound Off and 123 is All Notes Off; both go out on each of the 16
      // channels, status 0xB0 to 0xBF.
      const uint8_t soundOff[3] = {static_cast<uint8_t>(0xB0 | c), 120, 0};
      const uint8_t resetAll[3] = {static_cast<uint8_t>(0xB0 | c), 123, 0};
      m_synth->SendMIDIMessage(soundOff, 3);
      m_synth->SendMIDIMessage(resetAll, 3);
    }
  }
  // Note-offs for the 128 keys also go through the plug-in's queue, on the first channel, whether
  // or not there is a synth.
  if (m_plugIn != nullptr)
    for (int n = 0; n < 128; ++n) m_plugIn->QueueEditorMIDI(0x80, static_cast<uint8_t>(n), 0);
}

// ---------------------------------------------------------------------------------
// Page menu

void BackgroundLayer::ShowUtilityMenu() {
  CUfwControl* button = Find(kPageMenuButton);
  if (button == nullptr) return;
  const CUfwRect& r = button->GetRect();
  // Control rectangles are relative to this layer, so its origin is added. The menu opens at the
  // button's lower left corner.
  m_pageMenu.ShowUtilityMenu(GetRect().left + r.left, GetRect().top + r.bottom);
}

bool BackgroundLayer::GetUtilityMenuItems(std::vector<UtilityMenuItem>* items) {
  // Mode switches and main strips share the same place numbers, so the lit switch picks the strip.
  // Items are appended to the list, and false means that the current page is not an edit page or
  // that there is no strip.
  const int lit = GetLitModeSwitch();
  if (lit < 0 || m_mainTabs[lit] == nullptr) return false;
  ITabPage* current = m_mainTabs[lit]->GetCurrentPage();
  CUfwWindowLayer* layer = current != nullptr ? current->GetPageLayer() : nullptr;
  if (auto* edit = dynamic_cast<EditTabPageLayerBase*>(layer)) {
    std::vector<int> ids;
    edit->GetUtilityMenuIds(&ids);
    for (int id : ids) items->push_back(UtilityMenuRecord(id));
    return true;
  }
  return false;
}

int BackgroundLayer::GetGlobalPageIndex() {
  return m_mainTabs[kPlaceGlobal] != nullptr ? m_mainTabs[kPlaceGlobal]->GetSelected() : -1;
}

int BackgroundLayer::TrackMenu(CUfwPopupMenu* menu, int x, int y) {
  return menu != nullptr ? menu->Track(x, y, m_window) : 0;
}

void BackgroundLayer::ShowLogoMenu(CUfwControl* logo) {
  CUfwPopupMenu menu;
  menu.Create();
  menu.InsertItem(0, 100, "All Sound Off", 0);
  const std::string about = "About " + GetProductName();
  menu.InsertItem(1, 101, about.c_str(), 0);
  const CUfwRect& r = logo->GetRect();
  const int chosen = menu.Track(GetRect().left + r.left, GetRect().top + r.top, m_window);
  menu.Destroy();
  // With the About box open, neither choice is carried out.
  if (m_aboutLayer != nullptr) return;
  if (chosen == 100) AllSoundOff();
  // Posted rather than opened here, because the idle step is where the About box is made.
  if (chosen == 101) PostRequestArgs(kRequestAbout, 0, 0, 0);
}
