/*
 * Lets the user try values for one parameter from a list, then keep the choice or go back to the
 * old value. The base notes the starting value, builds the page and applies each selected item at
 * once, under an audition of its own if it can start one. OK keeps the result; Cancel, or a
 * teardown without either, goes through Restore. Derived browsers supply the filter controls and
 * FillList, whose item keys are the parameter values to write. A filter change only sets a flag,
 * and the refill happens in OnIdle.
 */
#include "editor/pages/browsers/RedBrowser.h"

#include <string>

#include "synth/image/Banks.h"
#include "synth/params/DisplayHelpers.h"
#include "synth/sections/ISection.h"
#include "synth/params/StringConverters.h"
#include "ui/controls/CUfwCtrlList.h"
#include "ui/controls/CTlkCtrlList.h"
#include "ui/controls/CUfwCtrlSwitch.h"
#include "ui/controls/QEControlCreater.h"
#include "ui/controls/QEDropdownList.h"
#include "ui/controls/QEStaticText.h"

using namespace Q27Q0;

namespace {
// Each number is how many consecutive values the category covers, not where it starts. The rows
// must keep the order of the values, and changing one length shifts every later category.
constexpr BrowserCategory kMultisampleRows[] = {
    {"Piano", 33},          {"Organ", 25},      {"Mallet/Bell", 26}, {"Woodwind", 28}, {"Brass", 14},
    {"Choir", 12},          {"Strings", 14},    {"Guitar", 25},      {"Bass", 26},     {"Ethnic Plucked", 15},
    {"Synth Wave", 68},     {"Single Wave", 47}, {"SE 1", 38},       {"SE 2", 43},     {"Drum Wave", 56}};
constexpr BrowserCategory kDrumSampleRows[] = {
    {"BD-Normal", 19}, {"BD-Dance", 34},   {"SD-Normal", 42},  {"SD-Dance", 51},   {"Tom", 24},
    {"HH-Normal", 24}, {"HH-Dance", 36},   {"Crash/Ride", 18}, {"Orchestral", 7},  {"Analog", 41},
    {"Scratch/Hit", 23}, {"Percussion", 95}, {"Industrial", 7}, {"Voice", 33},     {"SE", 64}};
constexpr BrowserCategory kEffectRows[] = {{"Filter/Dynamic", 16}, {"Pitch/Phase Mod.", 16}, {"Mod./P.Shift", 9},
                                           {"ER/Delay", 11},       {"Reverb", 6},            {"Mono Chain", 32}};
constexpr int kProgramCategoryByte = 110;

struct TypeRow {
  const char* tab;
};
// TabSkin indexes this directly with the browser type, so the order has to match the type numbers,
// and its bound of 6 has to match the size.
constexpr TypeRow kTypes[6] = {{"Tab_RedBrowser_LoadProgram"},     {"Tab_RedBrowser_LoadEffect"},
                               {"Tab_RedBrowser_LoadMultisample"}, {"Tab_RedBrowser_LoadDrumSample"},
                               {"Tab_RedBrowser_LoadDrumKit"},     {"Tab_RedBrowser_LoadArpeggiator"}};
}  // namespace

// The counts are written by hand and must agree with the row arrays, as the loops over categories
// rely on them.
const BrowserCategoryTable kMultisampleCategories{kMultisampleRows, 15};
const BrowserCategoryTable kDrumSampleCategories{kDrumSampleRows, 15};
const BrowserCategoryTable kEffectCategories{kEffectRows, 6};

// Adds up the lengths before the category to get a half-open range counted from value 0. Effect
// category 2 gives 16 + 16 = 32 as first and 32 + 9 = 41 as end. A category outside the table
// gives an empty range.
void BrowserCategoryRange(const BrowserCategoryTable& table, int category, int* first, int* end) {
  int start = 0;
  for (int c = 0; c < category && c < table.count; ++c) start += table.rows[c].length;
  *first = start;
  *end = category >= 0 && category < table.count ? start + table.rows[category].length : start;
}

// ---------------------------------------------------------------------------------
// Base

RedBrowserBase* RedBrowserBase::Create(int type, IRemoteSynth* synth, int sectionKind, ParamId id) {
  switch (type) {
    case kLoadProgram: return new LoadProgramBrowser(synth, sectionKind, id);
    case kEffect: return new EffectBrowser(synth, sectionKind, id);
    case kMultisample: return new MultisampleBrowser(synth, sectionKind, id);
    case kDrumSample: return new DrumSampleBrowser(synth, sectionKind, id);
    case kDrumKit: return new DrumKitBrowser(synth, sectionKind, id);
    case kArpeggioPattern: return new ArpeggioPatternBrowser(synth, sectionKind, id);
    default: return nullptr;
  }
}

const char* RedBrowserBase::TabSkin(int type) { return type >= 0 && type < 6 ? kTypes[type].tab : nullptr; }

RedBrowserBase::RedBrowserBase(IRemoteSynth* synth, int sectionKind, ParamId id, const char* name)
    : BrowserPage(synth, name), m_id(id) {
  SetSectionKind(sectionKind);
  // Taken before anything is tried out: this is both the item selected at first and the value
  // Restore may write back.
  m_start = GetParamValue(sectionKind, id);
}

// The order matters: FillList reads the filters and needs the list, and SelectKey can find the
// starting value only among items already added.
bool RedBrowserBase::BuildLayers() {
  m_refillPending = false;
  BuildFilterControls();
  QEControlCreater make(m_background, 0, 0);
  MakeList(make, {.x = 12, .y = 58, .width = 200, .height = 316, .scheme = 1, .rows = 22, .id = kListId});
  MakeScrollBar(make,
                {.x = 213, .y = 58, .length = 316, .vertical = true, .scheme = 1, .pageSize = 22, .id = kScrollBarId});
  FillList();
  SelectKey(m_start);
  m_ok = Adopt(make.CreateSwitch(140, 385, "Switch_Red_OK", 2, kOKId));
  m_cancel = Adopt(make.CreateSwitch(49, 385, "Switch_Red_Cancel", 2, kCancelId));
  SetSwitch(m_ok, true, true);
  SetSwitch(m_cancel, true, true);
  return CTabPageLayer::BuildLayers();
}

bool RedBrowserBase::TearDownLayers() {
  // A page that goes away without OK or Cancel counts as cancelled, so a value being tried out
  // does not stay behind.
  if (!m_committed && !m_finished) {
    m_finished = true;
    Restore();
  }
  m_list = nullptr;
  m_scrollBar = nullptr;
  m_ok = m_cancel = nullptr;
  return CTabPageLayer::TearDownLayers();
}

QEDropdownList* RedBrowserBase::MakeFilterDropdown(int x, int y, int id, const std::vector<std::string>& names) {
  QEControlCreater make(m_background, 0, 0);
  constexpr int kStyle = 11;  // "DropdownSwitch_RedBrowser"
  QEDropdownList* dropdown = Adopt(make.CreateDropdownList(x, y, kStyle, id));
  FillFilterDropdown(dropdown, names, true);
  return dropdown;
}

void RedBrowserBase::ApplyValue(int value) { SetParamValue(GetSectionKind(), m_id, value); }

void RedBrowserBase::OnItemSelected(CUfwCtrlListItem* item) {
  if (item != nullptr) ApplyValue(item->GetUserData());
}

// The audition is begun before the value is written, so that what it saves is the state from
// before the change. If another audition is running or none can be started, the change is flagged
// instead, and Restore has to undo it by hand.
void RedBrowserBase::OnItemSelection(CUfwCtrlListItem* item, bool selected) {
  if (!selected || item == nullptr) return;
  SetSwitch(m_ok, true, true);
  if (!m_ownAudition && m_synth != nullptr && !m_synth->IsAuditioning())
    m_ownAudition = m_synth->BeginAudition(GetAuditionType());
  if (!m_ownAudition) m_changedWithoutAudition = true;
  OnItemSelected(item);
}

void RedBrowserBase::OnItemActivated() {
  m_committed = true;
  OnOK();
}

// Undoes the trial in one of two ways. An audition of our own is ended with false, where OnOK
// passes true; without one, the starting value is written back. Opened at 40 and then clicked to
// 41 and 45, it writes 40. Clearing both flags makes a second call do nothing.
void RedBrowserBase::Restore() {
  if (m_ownAudition) {
    if (m_synth != nullptr && m_synth->IsAuditioning()) m_synth->EndAudition(false);
  } else if (m_changedWithoutAudition) {
    ApplyValue(m_start);
  }
  m_ownAudition = m_changedWithoutAudition = false;
}

void RedBrowserBase::OnOK() {
  if (!HasSelectedItem()) {
    // Callers set the flag before coming here. It has to be taken back when nothing is selected,
    // or a later teardown would skip Restore.
    m_committed = false;
    return;
  }
  // Both flags are set before Close, so the teardown that follows does not undo the value just
  // accepted.
  m_committed = m_finished = true;
  if (m_ownAudition && m_synth != nullptr && m_synth->IsAuditioning()) m_synth->EndAudition(true);
  m_ownAudition = m_changedWithoutAudition = false;
  Close();
}

void RedBrowserBase::OnCancel() {
  if (!m_finished) {
    m_finished = true;
    Restore();
  }
  Close();
}

void RedBrowserBase::OnIdle(int elapsedMs) {
  if (m_refillPending) {
    m_refillPending = false;
    // The selection is carried over by key, since the refill replaces the items. With effect 35
    // selected, choosing "Reverb" (52 to 57) leaves it unlisted, so the trial is undone and OK is
    // disabled until an item is selected again.
    const int key = GetSelectedKey();
    FillList();
    if (key != -1) SelectKey(key);
    if (!HasSelectedItem()) {
      Restore();
      SetSwitch(m_ok, false, false);
    }
    SetDirty();
  }
  BrowserPage::OnIdle(elapsedMs);
}

bool RedBrowserBase::OnControlAction(CUfwControl* control, int x, int y, UfwKeyModifiers mods) {
  // Without this check a null control would match a switch that could not be made.
  if (control == nullptr) return false;
  if (control == m_ok) {
    m_committed = true;
    OnOK();
    return true;
  }
  if (control == m_cancel) {
    OnCancel();
    return true;
  }
  return BrowserPage::OnControlAction(control, x, y, mods);
}

void RedBrowserBase::Open() {
  BrowserPage::Open();
  if (m_list != nullptr) m_list->JoinKeyFocusOrder(0);
}

bool RedBrowserBase::OnControlKeyDown(CUfwControl* control, UfwFocusKeyCode code, int data, UfwKeyModifiers mods) {
  constexpr int kEnter = 13;
  if (code == kEnter) {
    m_committed = true;
    OnOK();
    return true;
  }
  return BrowserPage::OnControlKeyDown(control, code, data, mods);
}

// With no filters of its own the base claims nothing, so the change goes on to BrowserPage, which
// handles the scroll bar.
bool RedBrowserBase::OnFilterChosen(CUfwControl*, int) { return false; }

void RedBrowserBase::OnControlValueChanged(CUfwControl* control, int value) {
  if (OnFilterChosen(control, value)) {
    m_refillPending = true;
    return;
  }
  BrowserPage::OnControlValueChanged(control, value);
}

// Clears stale ownership, so that a later OK or Cancel does not end an audition begun by someone
// else. The next selection may then start a new one.
void RedBrowserBase::HandleAuditionState(IRemoteSynth* synth, bool auditioning) {
  // Someone else ended our audition (and put back what it saved).
  if (m_ownAudition && m_synth != nullptr && !m_synth->IsAuditioning()) m_ownAudition = false;
  BrowserPage::HandleAuditionState(synth, auditioning);
}

// ---------------------------------------------------------------------------------
// Value browsers

ValueBrowser::ValueBrowser(IRemoteSynth* synth, int sectionKind, ParamId id, const char* name,
                           const BrowserCategoryTable* categories)
    : RedBrowserBase(synth, sectionKind, id, name), m_categories(categories) {}

// Without a category table no drop-down is made, and FillList then lists the parameter's whole
// range.
void ValueBrowser::BuildFilterControls() {
  if (m_categories == nullptr) return;
  QEControlCreater make(m_background, 0, 0);
  Adopt(make.CreateStaticText(13, 19, 100, 13, "CATEGORY", "FontGeneva10", kRed, 0, 1, -1));
  std::vector<std::string> names;
  for (int c = 0; c < m_categories->count; ++c) names.emplace_back(m_categories->rows[c].name);
  m_category = MakeFilterDropdown(10, 30, kCategoryId, names);
}

bool ValueBrowser::OnFilterChosen(CUfwControl* control, int value) {
  if (control == nullptr || control != m_category) return false;
  // The choice must be stored in the drop-down, because FillList reads it from there when the
  // refill runs.
  m_category->SetValue(value, true);
  return true;
}

void ValueBrowser::FillList() {
  RemoveAllItems();
  ParamDef row{};
  if (!GetParamRange(&row, GetSectionKind(), m_id)) {
    ResetScroll();
    return;
  }
  // The range is half-open, hence the + 1 on the maximum. A chosen category replaces both ends:
  // multisample "Organ" gives 33 to 58, listing values 33 to 57.
  int first = row.minValue, end = row.maxValue + 1;
  const int category = m_category != nullptr ? m_category->GetValue() : -1;
  if (m_categories != nullptr && category >= 0) BrowserCategoryRange(*m_categories, category, &first, &end);
  for (int v = first; v < end; ++v) {
    const std::string text = row.converter != nullptr ? std::string(row.converter->ToText(v).Full()) : std::to_string(v);
    // The value itself is the key, so a selected item can be written to the parameter without
    // conversion. A refused item ends the fill, and the scroll range then covers those that got
    // in.
    if (!AddItem(BrowserValueText(text), v)) break;
  }
  ResetScroll();
}

EffectBrowser::EffectBrowser(IRemoteSynth* synth, int sectionKind, ParamId id)
    : ValueBrowser(synth, sectionKind, id, "LoadEffect", &kEffectCategories) {}
MultisampleBrowser::MultisampleBrowser(IRemoteSynth* synth, int sectionKind, ParamId id)
    : ValueBrowser(synth, sectionKind, id, "LoadMultisample", &kMultisampleCategories) {}
DrumSampleBrowser::DrumSampleBrowser(IRemoteSynth* synth, int sectionKind, ParamId id)
    : ValueBrowser(synth, sectionKind, id, "LoadDrumSample", &kDrumSampleCategories) {}
DrumKitBrowser::DrumKitBrowser(IRemoteSynth* synth, int sectionKind, ParamId id)
    : ValueBrowser(synth, sectionKind, id, "LoadDrumKit", nullptr) {}
ArpeggioPatternBrowser::ArpeggioPatternBrowser(IRemoteSynth* synth, int sectionKind, ParamId id)
    : ValueBrowser(synth, sectionKind, id, "LoadArpeggiator", nullptr) {}

// ---------------------------------------------------------------------------------
// Program browser

LoadProgramBrowser::LoadProgramBrowser(IRemoteSynth* synth, int sectionKind, ParamId id)
    : RedBrowserBase(synth, sectionKind, id, "LoadProgram") {}

void LoadProgramBrowser::BuildFilterControls() {
  QEControlCreater make(m_background, 0, 0);
  Adopt(make.CreateStaticText(13, 8, 100, 11, "CATEGORY", "FontGeneva9", kRed, 0, 1, -1));
  Adopt(make.CreateStaticText(123, 8, 100, 11, "BANK", "FontGeneva9", kRed, 0, 1, -1));
  const std::vector<std::string> categories = BrowserCategoryNames(m_synth, kSoundProgram);
  const std::vector<std::string> banks = BrowserBankNames(m_synth, kSoundProgram);
  m_category = MakeFilterDropdown(10, 19, kCategoryDropdown, categories);
  m_bank = MakeFilterDropdown(120, 19, kBankDropdown, banks);
  // New drop-downs stand at "ALL", and FillList reads these fields rather than the controls, so
  // both are put back together.
  categoryFilter = bankFilter = -1;
  // The category names live in the global settings.
  AddSectionSink(kSectionGlobal, kProgramCategoryNames);
}

// Only the entry texts change. The list stays as it is, because the filter compares category
// numbers and the items do not show category names.
void LoadProgramBrowser::HandleParamChanged(ISection* section, ParamId id) {
  // Entry 0 is "ALL".
  if (RenamesCategory(m_synth, section, id, kSoundProgram)) RelabelCategoryEntries(m_category, m_synth, kSoundProgram, 1);
  RedBrowserBase::HandleParamChanged(section, id);
}

bool LoadProgramBrowser::OnFilterChosen(CUfwControl* control, int value) {
  if (control == nullptr || (control != m_category && control != m_bank)) return false;
  control->SetValue(value, true);
  (control == m_category ? categoryFilter : bankFilter) = control->GetValue();
  return true;
}

// Keys are bank * 128 + program, so program 5 of bank 2 has key 261; this must match the
// parameter's own numbering, as the starting value is looked up by it. Skipped banks and sounds do
// not shift the indexes, and a bank of more than 128 sounds would overlap the next one's keys.
void LoadProgramBrowser::FillList() {
  RemoveAllItems();
  IBankList* banks = m_synth != nullptr ? m_synth->GetBankList(kSoundProgram) : nullptr;
  for (int i = 0; banks != nullptr && i < banks->GetCount(); ++i) {
    if (bankFilter != -1 && i != bankFilter) continue;
    IBank* bank = banks->GetBank(i);
    for (int j = 0; bank != nullptr && j < bank->GetCount(); ++j) {
      ISound* sound = bank->GetSound(j);
      if (sound == nullptr) continue;
      uint8_t category = 0;
      // The category is read only while that filter is on. A program whose byte cannot be read is
      // left out rather than taken for category 0.
      if (categoryFilter != -1 && (sound->Read(&category, kProgramCategoryByte, 1) != 1 || category != categoryFilter))
        continue;
      AddItem(FormatSoundId(m_synth, kSoundProgram, i, j) + " " + sound->GetName(), i * 128 + j);
    }
  }
  ResetScroll();
}
