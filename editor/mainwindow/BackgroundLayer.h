#pragma once
// The main window layer: the one layer that fills the editor window and carries what
// stays on screen whatever page is open. The mode switches, the current sound's number,
// name, category and bank, the assignment texts, the tempo, the four real-time knobs
// with their bank switches, the keyboard and wheels, the logos, the main tab strips with
// their pages, the browser strip and the page-menu button. It keeps them in step with
// the remote synth through its queued events, turns gestures into synth calls, MIDI and
// host automation, shows the instrument's notes on the keyboard, and opens the About box
// and the browsers over itself one at a time from its idle step.
//
// Threads: control handlers run on the window thread, the idle step and the queued
// synth events on the editor's repaint thread; the editor's UI lock is held around both,
// and the control lock keeps the mode and tab handling of the two apart as well.
#include <array>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/pagemenu/PageMenu.h"
#include "editor/layers/IMIDIReceiver.h"
#include "ui/controls/CUfwCtrlSwitch.h"
#include "editor/layers/QESynthLayer.h"
#include "editor/pages/kit/EditTabPageLayerBase.h"
#include "base/CriticalSection.h"
#include "ui/core/UfwOwned.h"

class AboutLayer;
class NoticeLayer;
class BlueBrowserData;
class CTabPageLayer;
class CTabControl;
class CTabPageLayer;
class CombiMultiLayerBase;
class CUfwCtrlCharEditText;
class CUfwCtrlHorizontalSlideSwitch;
class CUfwCtrlKeyboard;
class CUfwCtrlKnob;
class CUfwCtrlSwitch;
class CUfwCtrlTextSwitch;
class CUfwCtrlWheel;
class ModalLayer;
class Q27Vst;
struct UfwKeyboardLayout;

struct BrowserRequest {
  PageRequest kind;
  int a, b, c;
};

class BackgroundLayer : public QESynthLayer, public IMIDIReceiver, public IPageHost, private IPageMenuOwner {
 public:
  static constexpr const char* kBackgroundSkin = "Background_Base";

  // Control ids of the main window.
  enum ControlId : int {
    kModeSwitch = 0,
    kSoundNumber = 1,
    kSoundName = 2,
    kArrowUp = 3,
    kArrowDown = 4,
    kCategoryDisplay = 5,
    kBankDisplay = 6,
    kSwitchText1 = 8,
    kSwitchText2 = 9,
    kKnobBText = 10,  // to 13
    kTempo = 14,
    kKnobBankSwitch = 15,
    kOvalButton = 16,
    kKnobCaption = 17,  // to 20
    kRealtimeKnob = 21,  // to 24
    kBlueBrowserTab = 25,
    kDialogTab = 26,
    kPageMenuButton = 30,
    kCombiTab = 31,
    kMultiTab = 32,
    kProgTab = 33,
    kGlobalTab = 34,
    kTrackShift = 35,
    kLogoMaker = 36,
    kLogoEditor = 37,
    kKeyboard = 38,
    kWheel = 39,
  };
  // Places of the mode switches and main tabs.
  enum Place : int { kPlaceCombi = 0, kPlaceMulti = 1, kPlaceProg = 2, kPlaceGlobal = 3 };
  // The place whose strip shows a mode; Combination for a mode without one.
  static int PlaceOfMode(int mode);
  // The realtime-control parameter that selects the knob bank, and the first knob's.
  static constexpr Q27Q0::ParamId kKnobBankParam = 0x8000;
  static constexpr Q27Q0::ParamId kFirstKnobParam = 0x8001;

  // plugIn may be null (no host to automate or to play to).
  BackgroundLayer(Q27Vst* plugIn, Q27Q0::IRemoteSynth* synth);
  ~BackgroundLayer() override;

  bool BuildLayers() override;
  bool TearDownLayers() override;
  void OnIdle(int elapsedMs) override;
  void PaintBackground(CUfwDrawContext* ctx) override;
  void PaintDecorations(CUfwDrawContext* ctx) override;
  bool DispatchLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  // Outside every control: in program play a click on an overview pane opens the Program
  // edit page (and its lower tab) that edits what the pane shows.
  bool OnLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;

  // The instrument's and the host's MIDI, shown only (repaint thread).
  void ReceiveMIDI(uint8_t status, uint8_t data1, uint8_t data2) override;

  // Requests carried out by the idle step, one per step.
  void PostRequest(const BrowserRequest& request);
  void PostRequestArgs(PageRequest kind, int a, int b, int c);
  void PostWriteRequest() override { PostRequestArgs(kRequestWriteBrowser, 0, 0, 0); }
  // What the edit pages ask for, carried out by the idle step like the others.
  void PostBrowserRequest(PageRequest kind, int browserType, int pageKind, int paramId) override {
    PostRequestArgs(kind, browserType, pageKind, paramId);
  }
  bool PopRequest(BrowserRequest* out);

  void SelectModeTab(int mode, int page, int lowerTab);
  void SetModeBySwitch(int place);
  // The place of the first lit mode switch; -1 when none is lit.
  int GetLitModeSwitch();
  void RefreshMainTabs();
  void NextSound();
  void PreviousSound();
  void AllSoundOff() override;
  std::string GetProductName() override;
  static std::string GetVersionString();

  void OpenAboutLayer();
  void CloseModalLayer();
  // One browser at a time over the main window: a request while a browser or the About
  // box is open creates nothing.
  void OpenRedBrowser(int browserType, int sectionKind, Q27Q0::ParamId id);
  void OpenWriteBrowser();
  void OpenRenameBrowser(int kind) override;
  void ShowUtilityMenu();

  // The five refreshes of the displays, in the order the handlers run them.
  void UpdateSoundDisplays();
  void FollowCurrentSound();
  void UpdateAssignTexts();
  void UpdateTempoDisplay();
  void UpdateKnobBankDisplay();
  void UpdateProgOverview();
  // The program overview panes and their controls, shown while the Program strip is.
  void ShowOverviewPanes(bool shown);
  void UpdateLogoState();
  void UpdateTrackShiftSwitch();
  void ShowTrackGroupAll(int group);

  // Control listener.
  void OnControlValueChanged(CUfwControl* control, int value) override;
  void OnControlTextChanged(CUfwControl* control, const void* payload) override;
  bool OnControlAction(CUfwControl* control, int x, int y, UfwKeyModifiers mods) override;
  bool OnControlLButtonDblClk(CUfwControl* control, int x, int y, UfwKeyModifiers mods) override;
  bool OnControlLButtonUp(CUfwControl* control, int x, int y, UfwKeyModifiers mods) override;
  bool OnControlKeyDown(CUfwControl* control, UfwFocusKeyCode code, int data, UfwKeyModifiers mods) override;
  void OnGestureBegin(CUfwControl* control) override;
  void OnGestureEnd(CUfwControl* control) override;

  // Synth events, at idle.
  void HandleConnectionState(Q27Q0::IRemoteSynth* synth, bool connected, bool responding) override;
  void HandleHardwareState(Q27Q0::IRemoteSynth* synth, const uint8_t state[3]) override;
  void HandleModeChanged(Q27Q0::IRemoteSynth* synth, int mode) override;
  void HandleCurSoundChanged(Q27Q0::IRemoteSynth* synth, const uint8_t sound[2]) override;
  void HandleDataChanged(Q27Q0::IRemoteSynth* synth, int kind, const uint8_t sound[2]) override;
  void HandleSectionChanged(Q27Q0::ISection* section) override;
  void HandleParamChanged(Q27Q0::ISection* section, Q27Q0::ParamId id) override;

  // What tests and the editor look at.
  CTabControl* GetMainTab(int place) const { return m_mainTabs[place].get(); }
  CTabControl* GetBlueBrowserTab() const { return m_blueBrowserTab.get(); }
  AboutLayer* GetAboutLayer() const { return m_aboutLayer.get(); }
  // Shown over the keyboard while the plug-in works offline because another instance
  // holds the instrument.
  NoticeLayer* GetNoticeLayer() const { return m_noticeLayer.get(); }
  ModalLayer* GetModalLayer() const { return m_modalLayer.get(); }
  CTabControl* GetDialogTab() const { return m_dialogTab.get(); }
  BlueBrowserData* GetBlueBrowserData() const { return m_blueData.get(); }
  CUfwCtrlKeyboard* GetKeyboard() const { return m_keyboard; }
  CUfwControl* GetKnob(int k) const { return m_knobs[k]; }
  CUfwControl* GetWheel(int userValue) const { return userValue == 0 ? m_pitchWheel : m_modWheel; }
  CUfwControl* GetModeSwitch(int place) const { return m_modeSwitches[place]; }
  int GetMainWidth() const { return m_mainWidth; }
  // The pages built so far that show notes, and their lower pages.
  const std::vector<IMIDIReceiver*>& GetNoteReceivers();
  const std::vector<CombiMultiLayerBase*>& GetTrackShiftPages() const { return m_trackShiftPages; }
  // The MIDI channel the keyboard and wheels play on.
  int PlayChannel();

 private:
  // ---- build ----
  void BuildModeSwitches();
  void BuildSoundArea();
  void BuildKnobBankSwitches();
  void BuildKnobs();
  void BuildMainTabs();
  UfwOwned<CTabControl> BuildProgTab();
  UfwOwned<CTabControl> BuildCombiTab();
  UfwOwned<CTabControl> BuildMultiTab();
  UfwOwned<CTabControl> BuildGlobalTab();
  // The geometry of a main strip; a width of 0 takes the tabs bitmap's.
  struct MainTabShape {
    int width = 0;
    int tabWidth = 0;
    int gap = 0;
    int lastExtra = 0;
  };
  // A hidden main strip with the pages of its place; null without its skin.
  UfwOwned<CTabControl> BuildMainTab(int id, int place, const char* tabSkin, const MainTabShape& shape);
  // The page listed as a note receiver when it is one, and so are the pages of its lower
  // strip (withLower); a page not yet built is listed once it is.
  void RegisterMIDIReceivers(CTabPageLayer* page, bool withLower);
  // Listed once, when it is a note receiver.
  void AddNoteReceiver(CUfwWindowLayer* layer);
  // Lists the receivers of the pages built at their first show since the last call.
  void RegisterBuiltPages();
  void BuildBlueBrowserTab();
  void BuildKeyboard();
  bool BuildWheels();
  void BuildLogos();
  // Adds a made control, listens to it and shows it; the layer owns it from here on (its
  // teardown destroys every control it holds). A control that was not made is deleted
  // and null comes back.
  template <typename T>
  T* Adopt(T* control);
  CUfwCtrlCharEditText* CreateMainEditText(int x, int y, int width, int height, int chars, const char* font, int id);
  // Takes a strip with its pages off the layer and destroys it.
  void DeleteTab(UfwOwned<CTabControl>& tab);
  // The modal layer (height pixels from the top) with a one-page tab strip of tabSkin
  // carrying the page over pageSkin; false, and nothing left behind, when it cannot be. A
  // click beside the page closes it only when told so.
  bool CanOpenDialog() const;
  bool OpenDialogPage(UfwOwned<CTabPageLayer> page, const char* tabSkin, const char* pageSkin, int height,
                      bool closesOnClickBeside);

  // ---- helpers ----
  CUfwControl* Find(int id, int userValue = 0) { return FindControl(id, userValue); }
  int SoundMode();
  // The category the category display shows for the current sound of mode; -1 for none.
  int ShownCategory(int mode, const uint8_t sound[2]);
  // Whether a change of the parameter id of section alters what the category display shows.
  bool ShowsCategoryOf(Q27Q0::ISection* section, Q27Q0::ParamId id);
  int KnobBank();
  Q27Q0::ISection* Rtc();
  void SetText(CUfwControl* control, const std::string& text);
  void OnMainTabChosen(int id, int page);
  void OnKnobTurned(int knob, int value);
  void PlayKey(int value);
  void PlayWheel(CUfwControl* wheel, int value);
  void ShowLogoMenu(CUfwControl* logo);
  // Creates layer over the main window at rect and shows it; null (and layer gone) when
  // it cannot be made.
  template <typename Layer>
  UfwOwned<Layer> AddOverlay(UfwOwned<Layer> layer, const CUfwRect& rect);
  // Takes an overlay off the editor window and destroys it.
  template <typename Layer>
  void RemoveOverlay(UfwOwned<Layer>& layer);
  // Shows or removes the notice layer as the plug-in's state asks.
  void FollowLockedOut();
  void RemoveNoticeLayer();
  void RemoveAboutLayer();
  void SendToReceivers(uint8_t status, uint8_t data1, uint8_t data2);
  void StepKnobBank();
  void SelectKnobBank(int bank);

  // ---- IPageMenuOwner ----
  Q27Q0::IRemoteSynth* GetSynth() override { return m_synth; }
  CUfwWindow* GetEditorWindow() override { return m_window; }
  bool GetUtilityMenuItems(std::vector<UtilityMenuItem>* items) override;
  int GetGlobalPageIndex() override;
  int TrackMenu(CUfwPopupMenu* menu, int x, int y) override;

  Q27Vst* m_plugIn;  // not owned
  CUfwCriticalSection m_requestLock;
  std::deque<BrowserRequest> m_requests;
  CUfwCriticalSection m_controlLock;
  // The overlays and strips are owned here; the other controls by the layer's control list.
  UfwOwned<ModalLayer> m_modalLayer;
  UfwOwned<AboutLayer> m_aboutLayer;
  UfwOwned<NoticeLayer> m_noticeLayer;
  UfwOwned<CTabControl> m_dialogTab;  // on the modal layer
  std::array<CUfwControl*, 4> m_knobs{};
  CUfwCtrlKeyboard* m_keyboard = nullptr;
  CUfwControl* m_pitchWheel = nullptr;
  CUfwControl* m_modWheel = nullptr;
  std::array<CUfwCtrlSwitch*, 4> m_modeSwitches{};
  std::array<CUfwCtrlSwitch*, 3> m_knobBankSwitches{};
  std::array<UfwOwned<CTabControl>, 4> m_mainTabs;
  int m_mainWidth = 0;
  UfwOwned<CTabControl> m_blueBrowserTab;
  std::unique_ptr<BlueBrowserData> m_blueData;  // shared by the two blue browser pages
  std::vector<IMIDIReceiver*> m_noteReceivers;
  // Main pages still waiting for their first show, with whether their lower pages show notes.
  std::vector<std::pair<CTabPageLayer*, bool>> m_unbuiltPages;
  std::vector<CombiMultiLayerBase*> m_trackShiftPages;  // the Multi pages, in page order
  bool m_refreshMainTabs = false;
  bool m_overviewShown = true;  // as the build leaves them
  bool m_browserRefresh = false;
  int m_pendingPage = -1;
  int m_categoryJumpTime = -1;
  int m_bankJumpTime = -1;
  // The sound the number and name displays show, {mode, bank, number}; -1 before the first.
  std::array<int, 3> m_shownSound{-1, -1, -1};
  CPageMenu m_pageMenu{this};
  CUfwWindow* m_editorWindow = nullptr;  // the window the pages were listed in
  std::vector<Q27Q0::ISection*> m_sectionSinks;
  std::unique_ptr<UfwKeyboardLayout> m_keyboardLayout;  // the keyboard points into it
};
