#pragma once
// The blue browser: the musician finds a stored sound of the current sound mode, hears it
// on the instrument at once, and keeps it (OK) or goes back to the sound that was current
// before browsing (Cancel). Two pages show one shared state: the large page with rows of
// filter buttons and an information pane, and the small page with two drop-down lists.
//
// Hearing a sound uses the remote synth's audition. The data remember whether the
// audition open now is theirs: they end only their own, and when another part of the
// editor held an audition when browsing began, Cancel puts back the sound that was
// current then instead of ending somebody else's audition.
//
// The bank and category filters stay through changes of page and of data; a change of
// sound mode (combination, program, multi) sets them back to all.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "synth/platform/MessageLoop.h"

#include "editor/layers/QERemoteSynthEventHandler.h"
#include "editor/pages/BrowserPage.h"

class BlueBrowserBase;
class CUfwCtrlSwitch;
class CUfwCtrlTextSwitch;
class QEDropdownList;
class QEStaticText;

class BlueBrowserData : public QERemoteSynthEventHandler {
 public:
  static constexpr uint8_t kNone = 255;
  // The instrument is given this long to change sound before the next request. The
  // requests that come meanwhile wait in order and go out when a timer ends the pause;
  // offline nothing waits.
  static constexpr int kSelectionPauseMs = 90;

  explicit BlueBrowserData(Q27Q0::IRemoteSynth* synth);
  ~BlueBrowserData() override;

  // Registers with the synth; Detach leaves it, ending an audition of ours.
  bool Attach();
  void Detach();
  void AddPage(BlueBrowserBase* page);
  void RemovePage(BlueBrowserBase* page);
  const std::vector<BlueBrowserBase*>& GetPages() const { return m_pages; }

  void RefillPages(bool rebuildFilters);
  void UpdateAllSelections();
  // The selection becomes the sound and the instrument plays it; a none selection
  // (bank or number 255) only refreshes.
  void SelectAndAudition(uint8_t bank, uint8_t number);
  // The auditioned sound stays current.
  void Commit();
  // Back to the sound that was current before browsing; another part's audition is left
  // alone.
  void Cancel();
  // Ends an audition of ours, discarding it; the selection becomes none.
  void Discard();
  // True while browsing has changed the instrument's sound (an audition of ours, or a
  // sound put without one), or a request waits that will.
  bool IsBrowsing() const { return m_ownAudition || m_putWithoutAudition || !m_waiting.empty(); }
  bool OwnsAudition() const { return m_ownAudition; }
  // True while requests wait for the instrument's pause to end.
  bool IsWaiting() const { return !m_waiting.empty(); }

  Q27Q0::IRemoteSynth* GetSynth() const { return m_synth; }
  int categoryFilter = -1;
  int bankFilter = -1;
  std::array<uint8_t, 2> selected{kNone, kNone};
  bool HasSelection() const { return selected[0] != kNone && selected[1] != kNone; }

  // Synth events, drained by the main window layer's idle.
  void HandleConnectionState(Q27Q0::IRemoteSynth* synth, bool connected, bool responding) override;
  void HandleModeChanged(Q27Q0::IRemoteSynth* synth, int mode) override;
  void HandleDataChanged(Q27Q0::IRemoteSynth* synth, int kind, const uint8_t sound[2]) override;
  void HandleAuditionState(Q27Q0::IRemoteSynth* synth, bool auditioning) override;

 private:
  void ResetAfterChange();
  enum class Step { Select, Commit, Discard, Reset };
  struct Request {
    Step step;
    std::array<uint8_t, 2> sound;
  };
  // Ends the instrument's pause and sends what waited for it.
  class PauseTimer : public Ufw::MessageTarget {
   public:
    explicit PauseTimer(std::function<void()> onEnd) : m_onEnd(std::move(onEnd)) {}

   protected:
    void OnMessage(uint32_t, uintptr_t, intptr_t) override {}
    void OnTimer(uint32_t id) override;

   private:
    std::function<void()> m_onEnd;
  };

  // Runs the request now, or after the requests already waiting once the pause ends. A
  // selection waiting at the end of the line takes the newer sound instead.
  void Send(Request request);
  void Run(const Request& request);
  void SendWaiting();
  bool Pausing();
  // The instrument needs its pause after a sound change; offline nothing does.
  void StartPause();
  void SelectNow(const std::array<uint8_t, 2>& sound);
  void CommitNow();
  void DiscardNow();
  void ResetNow();

  Q27Q0::IRemoteSynth* m_synth;  // not owned
  std::vector<BlueBrowserBase*> m_pages;
  bool m_attached = false;
  bool m_ownAudition = false;
  bool m_putWithoutAudition = false;
  std::array<uint8_t, 2> m_startSound{kNone, kNone};
  int m_filtersMode = -1;  // the sound mode the filters were chosen in; -1 before the first
  std::deque<Request> m_waiting;
  uint64_t m_pauseEndMs = 0;
  PauseTimer m_pauseTimer{[this] { SendWaiting(); }};
};

class BlueBrowserBase : public BrowserPage {
 public:
  enum ControlId : int {
    kCategoryControl = 1001,
    kBankControl = 1002,
    kListId = 1005,
    kScrollBarId = 1006,
    kInfoFirst = 1007,  // to 1013
    kOKId = 1014,
    kCancelId = 1015,
  };
  static constexpr uint32_t kTextColour = 0xFF6178C2;

  BlueBrowserBase(Q27Q0::IRemoteSynth* synth, BlueBrowserData* data, const char* name);

  // Creates the page over its skin and builds it (Build).
  bool CreatePage(const char* skinName, CUfwWindow* window);
  bool BuildLayers() override;
  bool TearDownLayers() override;
  void OnIdle(int elapsedMs) override;

  virtual void FillList(bool rebuildFilters);
  virtual void UpdateSelection();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void SetCategoryFilter(int value);
  virtual void SetBankFilter(int value);
  virtual void BuildCategoryButtons() = 0;
  virtual void BuildBankButtons() = 0;
  // The category controls take the names as they are now; the filter stays.
  virtual void ShowCategoryNames() = 0;

  void SelectAndAudition(uint8_t bank, uint8_t number) { m_data->SelectAndAudition(bank, number); }
  BlueBrowserData* GetData() const { return m_data; }
  bool IsRefillPending() const { return m_refillPending; }
  CUfwCtrlSwitch* GetOKSwitch() const { return m_ok; }
  CUfwCtrlSwitch* GetCancelSwitch() const { return m_cancel; }

  bool OnControlAction(CUfwControl* control, int x, int y, UfwKeyModifiers mods) override;
  // A category renamed on the Global page shows at once.
  void HandleParamChanged(Q27Q0::ISection* section, Q27Q0::ParamId id) override;

 protected:
  virtual void BuildControls() = 0;
  // After the selection was shown.
  virtual void OnSelectionShown() {}
  void FillListCommon();
  void OnItemSelection(CUfwCtrlListItem* item, bool selected) override;
  void OnItemActivated() override { OnOK(); }
  void OnEscape() override { OnCancel(); }
  void BuildCommon();
  void ShowOnTab(int page);

  BlueBrowserData* m_data;  // not owned
  CUfwCtrlSwitch* m_ok = nullptr;
  CUfwCtrlSwitch* m_cancel = nullptr;
  bool m_refillPending = false;
};

class BigBlueBrowserLayer : public BlueBrowserBase {
 public:
  static constexpr int kButtons = 17;
  BigBlueBrowserLayer(Q27Q0::IRemoteSynth* synth, BlueBrowserData* data);

  void FillList(bool rebuildFilters) override;
  void BuildCategoryButtons() override;
  void BuildBankButtons() override;
  void ShowCategoryNames() override;
  bool OnControlAction(CUfwControl* control, int x, int y, UfwKeyModifiers mods) override;

  CUfwCtrlTextSwitch* GetButton(int row, int k) const { return m_buttons[row][k]; }
  QEStaticText* GetInfo(int id) const;

 protected:
  void BuildControls() override;
  void OnSelectionShown() override;

 private:
  std::array<std::array<CUfwCtrlTextSwitch*, kButtons>, 2> m_buttons{};
  std::array<QEStaticText*, 7> m_info{};
};

class SmallBlueBrowserLayer : public BlueBrowserBase {
 public:
  SmallBlueBrowserLayer(Q27Q0::IRemoteSynth* synth, BlueBrowserData* data);

  void FillList(bool rebuildFilters) override;
  void BuildCategoryButtons() override;
  void BuildBankButtons() override;
  void ShowCategoryNames() override;
  void OnControlValueChanged(CUfwControl* control, int value) override;

  QEDropdownList* GetDropdown(int id) const { return id == kCategoryControl ? m_category : m_bank; }

 protected:
  void BuildControls() override;

 private:
  QEDropdownList* m_category = nullptr;
  QEDropdownList* m_bank = nullptr;
};
