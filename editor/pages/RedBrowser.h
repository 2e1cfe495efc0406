#pragma once
// The red browsers: modal pickers for a parameter that names a thing by number (a
// program, an effect type, a multisample, a drum sample, a drum kit or an arpeggio
// pattern). Every clicked value is applied at once so that the instrument plays it; OK
// or Enter keeps it, Cancel, Escape or closing put back what was there before. Opened,
// the list holds the keys.
//
// The browser ends only an audition it began itself. When it could not begin one (no
// sound mode, or another part of the editor holds one), it writes the starting value
// back itself on Cancel.
#include <memory>
#include <string>
#include <vector>

#include "editor/pages/BrowserPage.h"

class CUfwCtrlSwitch;
class QEDropdownList;

// A run of consecutive values under one name.
struct BrowserCategory {
  const char* name;
  int length;
};
struct BrowserCategoryTable {
  const BrowserCategory* rows;
  int count;
};
// The first value of category c and the value after its last.
void BrowserCategoryRange(const BrowserCategoryTable& table, int category, int* first, int* end);

class RedBrowserBase : public BrowserPage {
 public:
  enum ControlId : int { kOKId = 0, kCancelId = 1, kListId = 2, kScrollBarId = 3, kCategoryId = 4 };
  enum BrowserType : int {
    kLoadProgram = 0,
    kEffect = 1,
    kMultisample = 2,
    kDrumSample = 3,
    kDrumKit = 4,
    kArpeggioPattern = 5,
  };
  static constexpr uint32_t kRed = 0xFFFF0000;

  // The browser of a type; null for a type without one.
  static RedBrowserBase* Create(int type, Q27Q0::IRemoteSynth* synth, int sectionKind, Q27Q0::ParamId id);
  // The tab bitmap of a type; null for a type without one.
  static const char* TabSkin(int type);

  RedBrowserBase(Q27Q0::IRemoteSynth* synth, int sectionKind, Q27Q0::ParamId id, const char* name);

  bool BuildLayers() override;
  bool TearDownLayers() override;
  void OnIdle(int elapsedMs) override;
  void Open() override;

  virtual void FillList() = 0;
  virtual int GetAuditionType() { return Q27Q0::AUDITION_SOUND_NOMODE; }
  virtual void OnItemSelected(CUfwCtrlListItem* item);
  virtual void OnOK();
  virtual void OnCancel();
  // Writes the value through the page's section, which sends it.
  virtual void ApplyValue(int value);

  bool OnControlAction(CUfwControl* control, int x, int y, UfwKeyModifiers mods) override;
  bool OnControlKeyDown(CUfwControl* control, UfwFocusKeyCode code, int data, UfwKeyModifiers mods) override;
  void OnControlValueChanged(CUfwControl* control, int value) override;
  void HandleAuditionState(Q27Q0::IRemoteSynth* synth, bool auditioning) override;

  Q27Q0::ParamId GetParamId() const { return m_id; }
  int GetStartingValue() const { return m_start; }
  bool IsCommitted() const { return m_committed; }
  bool OwnsAudition() const { return m_ownAudition; }
  CUfwCtrlSwitch* GetOKSwitch() const { return m_ok; }

 protected:
  // The filter controls, created before the list.
  virtual void BuildFilterControls() {}
  // A filter drop-down's choice; false when the control is none of the page's.
  virtual bool OnFilterChosen(CUfwControl* control, int value);
  void OnItemSelection(CUfwCtrlListItem* item, bool selected) override;
  void OnItemActivated() override;
  void OnEscape() override { OnCancel(); }
  // Puts back what browsing changed: ends our audition, or writes the starting value.
  void Restore();
  QEDropdownList* MakeFilterDropdown(int x, int y, int id, const std::vector<std::string>& names);

  Q27Q0::ParamId m_id;
  int m_start = 0;
  bool m_committed = false;
  bool m_finished = false;
  bool m_ownAudition = false;
  bool m_changedWithoutAudition = false;
  bool m_refillPending = false;
  CUfwCtrlSwitch* m_ok = nullptr;
  CUfwCtrlSwitch* m_cancel = nullptr;
};

// Every value of the parameter, narrowed by a category drop-down when there is a table.
class ValueBrowser : public RedBrowserBase {
 public:
  ValueBrowser(Q27Q0::IRemoteSynth* synth, int sectionKind, Q27Q0::ParamId id, const char* name,
               const BrowserCategoryTable* categories);
  void FillList() override;
  QEDropdownList* GetCategoryDropdown() const { return m_category; }

 protected:
  void BuildFilterControls() override;
  bool OnFilterChosen(CUfwControl* control, int value) override;

 private:
  const BrowserCategoryTable* m_categories;  // null: no categories
  QEDropdownList* m_category = nullptr;
};

class EffectBrowser : public ValueBrowser {
 public:
  EffectBrowser(Q27Q0::IRemoteSynth* synth, int sectionKind, Q27Q0::ParamId id);
};
class MultisampleBrowser : public ValueBrowser {
 public:
  MultisampleBrowser(Q27Q0::IRemoteSynth* synth, int sectionKind, Q27Q0::ParamId id);
};
class DrumSampleBrowser : public ValueBrowser {
 public:
  DrumSampleBrowser(Q27Q0::IRemoteSynth* synth, int sectionKind, Q27Q0::ParamId id);
  // The drum kit is saved and put back.
  int GetAuditionType() override { return Q27Q0::AUDITION_DRUMKIT; }
};
class DrumKitBrowser : public ValueBrowser {
 public:
  DrumKitBrowser(Q27Q0::IRemoteSynth* synth, int sectionKind, Q27Q0::ParamId id);
};
class ArpeggioPatternBrowser : public ValueBrowser {
 public:
  ArpeggioPatternBrowser(Q27Q0::IRemoteSynth* synth, int sectionKind, Q27Q0::ParamId id);
};

// Every stored program, narrowed by category and bank; key bank position x 128 + number.
class LoadProgramBrowser : public RedBrowserBase {
 public:
  enum : int { kCategoryDropdown = 256, kBankDropdown = 257 };
  LoadProgramBrowser(Q27Q0::IRemoteSynth* synth, int sectionKind, Q27Q0::ParamId id);
  void FillList() override;
  // A program category renamed on the Global page shows at once.
  void HandleParamChanged(Q27Q0::ISection* section, Q27Q0::ParamId id) override;
  QEDropdownList* GetCategoryDropdown() const { return m_category; }
  int categoryFilter = -1;
  int bankFilter = -1;

 protected:
  void BuildFilterControls() override;
  bool OnFilterChosen(CUfwControl* control, int value) override;

 private:
  QEDropdownList* m_category = nullptr;
  QEDropdownList* m_bank = nullptr;
};

// The category tables of the value browsers.
extern const BrowserCategoryTable kMultisampleCategories;
extern const BrowserCategoryTable kDrumSampleCategories;
extern const BrowserCategoryTable kEffectCategories;
