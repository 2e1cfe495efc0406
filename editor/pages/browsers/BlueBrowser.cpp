#include "editor/pages/browsers/BlueBrowser.h"

#include <algorithm>
#include <string>

#include "synth/image/Banks.h"
#include "synth/params/DisplayHelpers.h"
#include "ui/resources/CBitmapCache.h"
#include "ui/core/CUfwBmp.h"
#include "ui/controls/CUfwCtrlList.h"
#include "ui/controls/CTabControl.h"
#include "ui/controls/CTlkCtrlList.h"
#include "ui/controls/CUfwCtrlSwitch.h"
#include "ui/controls/CUfwCtrlTextSwitch.h"
#include "ui/controls/QEControlCreater.h"
#include "ui/controls/QEDropdownList.h"
#include "ui/controls/QEStaticText.h"

using namespace Q27Q0;

namespace {
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kPauseTimerId = 1;
// Where a stored sound keeps its category: a combination in the low nibble of byte 118,
// a program in byte 110; a multi has none.
constexpr int kCombiCategoryByte = 118, kProgramCategoryByte = 110;

int StoredCategory(ISound* sound, int mode) {
  uint8_t byte = 0;
  switch (mode) {
    case kSoundCombi: return sound->Read(&byte, kCombiCategoryByte, 1) == 1 ? (byte & 0x0F) : -1;
    case kSoundProgram: return sound->Read(&byte, kProgramCategoryByte, 1) == 1 ? byte : -1;
    default: return -1;
  }
}

int KeyOf(uint8_t bank, uint8_t number) {
  return bank == BlueBrowserData::kNone || number == BlueBrowserData::kNone ? -1 : bank * 256 + number;
}
}  // namespace

// ---------------------------------------------------------------------------------
// Shared state

BlueBrowserData::BlueBrowserData(IRemoteSynth* synth) : m_synth(synth) {}

BlueBrowserData::~BlueBrowserData() { Detach(); }

bool BlueBrowserData::Attach() {
  if (m_synth != nullptr && !m_attached) m_attached = m_synth->AddSink(this);
  if (m_synth != nullptr) m_filtersMode = m_synth->GetSoundMode();
  return m_attached;
}

void BlueBrowserData::Detach() {
  // Leaving: what waited goes now, in order, without the pause.
  while (!m_waiting.empty()) {
    const Request request = m_waiting.front();
    m_waiting.pop_front();
    Run(request);
  }
  m_pauseTimer.KillTimer(kPauseTimerId);
  if (m_ownAudition && m_synth != nullptr && m_synth->IsAuditioning()) m_synth->EndAudition(false);
  m_ownAudition = m_putWithoutAudition = false;
  if (m_attached && m_synth != nullptr) m_synth->RemoveSink(this);
  m_attached = false;
  DiscardEvents();
}

void BlueBrowserData::AddPage(BlueBrowserBase* page) {
  if (page != nullptr && std::find(m_pages.begin(), m_pages.end(), page) == m_pages.end()) m_pages.push_back(page);
}

void BlueBrowserData::RemovePage(BlueBrowserBase* page) { std::erase(m_pages, page); }

void BlueBrowserData::RefillPages(bool rebuildFilters) {
  for (BlueBrowserBase* page : m_pages) {
    page->FillList(rebuildFilters);
    page->UpdateSelection();
  }
}

void BlueBrowserData::UpdateAllSelections() {
  for (BlueBrowserBase* page : m_pages) page->UpdateSelection();
}

// ---------------------------------------------------------------------------------
// Requests and the instrument's pause

void BlueBrowserData::PauseTimer::OnTimer(uint32_t id) {
  KillTimer(id);
  m_onEnd();
}

bool BlueBrowserData::Pausing() { return m_pauseEndMs > m_pauseTimer.Loop().NowMs(); }

void BlueBrowserData::StartPause() {
  if (m_synth == nullptr || !m_synth->GetConnectionInfo(nullptr, nullptr, nullptr, nullptr, nullptr)) return;
  m_pauseEndMs = m_pauseTimer.Loop().NowMs() + kSelectionPauseMs;
}

void BlueBrowserData::Send(Request request) {
  if (m_waiting.empty() && !Pausing()) {
    Run(request);
    return;
  }
  if (request.step == Step::Select && !m_waiting.empty() && m_waiting.back().step == Step::Select)
    m_waiting.back() = request;
  else
    m_waiting.push_back(request);
  if (!m_pauseTimer.HasTimer(kPauseTimerId)) SendWaiting();
}

void BlueBrowserData::SendWaiting() {
  while (!m_waiting.empty() && !Pausing()) {
    const Request request = m_waiting.front();
    m_waiting.pop_front();
    Run(request);
  }
  if (m_waiting.empty()) return;
  const uint64_t now = m_pauseTimer.Loop().NowMs();
  m_pauseTimer.SetTimer(kPauseTimerId, static_cast<uint32_t>(m_pauseEndMs - now));
}

void BlueBrowserData::Run(const Request& request) {
  switch (request.step) {
    case Step::Select: SelectNow(request.sound); break;
    case Step::Commit: CommitNow(); break;
    case Step::Discard: DiscardNow(); break;
    case Step::Reset: ResetNow(); break;
  }
}

void BlueBrowserData::SelectAndAudition(uint8_t bank, uint8_t number) {
  selected = {bank, number};
  UpdateAllSelections();
  if (m_synth != nullptr && HasSelection()) Send({Step::Select, selected});
}

void BlueBrowserData::SelectNow(const std::array<uint8_t, 2>& sound) {
  if (m_synth == nullptr) return;
  if (!m_ownAudition && !m_synth->IsAuditioning()) m_ownAudition = m_synth->BeginAudition(AUDITION_SOUND);
  if (!m_ownAudition && !m_putWithoutAudition) {
    // No audition of ours to discard later: remember what to put back.
    m_synth->GetCurSound(m_startSound.data());
    m_putWithoutAudition = true;
  }
  uint8_t out[2];
  m_synth->PutCurSound(out, sound.data());
  StartPause();
}

void BlueBrowserData::Commit() {
  selected = {kNone, kNone};
  UpdateAllSelections();
  Send({Step::Commit, {}});
}

void BlueBrowserData::CommitNow() {
  const bool browsing = m_ownAudition || m_putWithoutAudition;
  if (m_synth != nullptr && browsing) {
    uint8_t current[2], out[2];
    m_synth->GetCurSound(current);
    if (m_ownAudition && m_synth->IsAuditioning()) m_synth->EndAudition(true);
    m_ownAudition = m_putWithoutAudition = false;
    m_synth->PutCurSound(out, current);
    StartPause();
    return;
  }
  m_ownAudition = m_putWithoutAudition = false;
}

void BlueBrowserData::Discard() {
  selected = {kNone, kNone};
  UpdateAllSelections();
  // A selection still waiting is never sent: there is nothing of it to undo.
  std::erase_if(m_waiting, [](const Request& r) { return r.step == Step::Select; });
  Send({Step::Discard, {}});
}

void BlueBrowserData::DiscardNow() {
  if (m_synth != nullptr) {
    if (m_ownAudition) {
      if (m_synth->IsAuditioning()) m_synth->EndAudition(false);
    } else if (m_putWithoutAudition) {
      uint8_t out[2];
      m_synth->PutCurSound(out, m_startSound.data());
    }
  }
  m_ownAudition = m_putWithoutAudition = false;
}

void BlueBrowserData::ResetAfterChange() {
  std::erase_if(m_waiting, [](const Request& r) { return r.step == Step::Select; });
  Send({Step::Reset, {}});
  selected = {kNone, kNone};
  UpdateAllSelections();
  const int mode = m_synth != nullptr ? m_synth->GetSoundMode() : -1;
  if (mode == m_filtersMode) {
    // The same banks and categories: the musician's filters stay, the names may be new.
    for (BlueBrowserBase* page : m_pages) page->ShowCategoryNames();
    RefillPages(false);
    return;
  }
  m_filtersMode = mode;
  categoryFilter = bankFilter = -1;
  RefillPages(true);
}

void BlueBrowserData::ResetNow() {
  // The sound before browsing belongs to another mode or to old data now: nothing is put
  // back, an audition of ours is only ended.
  if (m_ownAudition && m_synth != nullptr && m_synth->IsAuditioning()) m_synth->EndAudition(false);
  m_ownAudition = m_putWithoutAudition = false;
}

void BlueBrowserData::HandleConnectionState(IRemoteSynth*, bool, bool) { ResetAfterChange(); }
void BlueBrowserData::HandleModeChanged(IRemoteSynth*, int) { ResetAfterChange(); }
void BlueBrowserData::HandleDataChanged(IRemoteSynth*, int, const uint8_t[2]) { ResetAfterChange(); }

void BlueBrowserData::HandleAuditionState(IRemoteSynth*, bool) {
  // The notice may be older than the audition running now: the synth's state decides.
  if (!m_ownAudition || m_synth == nullptr || m_synth->IsAuditioning()) return;
  m_ownAudition = false;
  selected = {kNone, kNone};
  UpdateAllSelections();
}

// ---------------------------------------------------------------------------------
// Page base

BlueBrowserBase::BlueBrowserBase(IRemoteSynth* synth, BlueBrowserData* data, const char* name)
    : BrowserPage(synth, name), m_data(data) {}

bool BlueBrowserBase::CreatePage(const char* skinName, CUfwWindow* window) {
  CBitmapCache* cache = CBitmapCache::Instance();
  CUfwBmp* skin = cache != nullptr ? cache->GetBitmap(skinName) : nullptr;
  if (skin == nullptr || !CreateWithBackground(PageBackground{0, 0, skin}, window)) return false;
  SetDirty();
  return true;
}

bool BlueBrowserBase::BuildLayers() {
  BuildCommon();
  BuildControls();
  BuildCategoryButtons();
  BuildBankButtons();
  FillListCommon();
  // The category names live in the global settings.
  AddSectionSink(kSectionGlobal, kProgramCategoryNames);
  return CTabPageLayer::BuildLayers();
}

bool BlueBrowserBase::TearDownLayers() {
  if (m_data != nullptr) {
    m_data->Discard();
    m_data->RemovePage(this);
  }
  m_list = nullptr;
  m_scrollBar = nullptr;
  m_ok = m_cancel = nullptr;
  return CTabPageLayer::TearDownLayers();
}

void BlueBrowserBase::BuildCommon() {
  QEControlCreater make(m_background, 0, 0);
  Adopt(make.CreateStaticText(13, 19, 100, 13, "CATEGORY", "FontGeneva10", kTextColour, 0, 1, -1));
  Adopt(make.CreateStaticText(123, 19, 100, 13, "BANK", "FontGeneva10", kTextColour, 0, 1, -1));
  m_ok = Adopt(make.CreateSwitch(140, 385, "Switch_Blue_OK", 2, kOKId));
  m_cancel = Adopt(make.CreateSwitch(49, 385, "Switch_Blue_Cancel", 2, kCancelId));
  SetSwitch(m_ok, false, false);
  SetSwitch(m_cancel, false, false);
}

void BlueBrowserBase::FillList(bool rebuildFilters) {
  if (rebuildFilters) {
    BuildCategoryButtons();
    BuildBankButtons();
  }
  m_refillPending = true;
}

void BlueBrowserBase::FillListCommon() {
  if (m_synth == nullptr || m_list == nullptr) return;
  const int mode = m_synth->GetSoundMode();
  IBankList* banks = m_synth->GetBankList(mode);
  if (banks == nullptr) return;
  RemoveAllItems();
  const int category = m_data->categoryFilter, bankFilter = m_data->bankFilter;
  for (int i = 0; i < banks->GetCount(); ++i) {
    if (bankFilter != -1 && i != bankFilter) continue;
    IBank* bank = banks->GetBank(i);
    if (bank == nullptr) continue;
    for (int j = 0; j < bank->GetCount(); ++j) {
      ISound* sound = bank->GetSound(j);
      if (sound == nullptr) continue;
      if (category != -1 && StoredCategory(sound, mode) != category) continue;
      const std::string text = FormatSoundId(m_synth, mode, i, j) + " " + sound->GetName();
      if (!AddItem(text, KeyOf(static_cast<uint8_t>(i), static_cast<uint8_t>(j)))) break;
    }
  }
  ResetScroll();
}

void BlueBrowserBase::OnIdle(int elapsedMs) {
  if (m_refillPending) {
    const int key = GetSelectedKey();
    FillListCommon();
    if (key != -1) SelectKey(key);
    if (GetSelectedKey() == -1) {
      if (m_data->IsBrowsing()) m_data->Discard();
      SetSwitch(m_ok, false, false);
    }
    m_refillPending = false;
    SetDirty();
  }
  BrowserPage::OnIdle(elapsedMs);
}

void BlueBrowserBase::UpdateSelection() {
  DeselectAll();
  if (!m_data->HasSelection()) {
    SetSwitch(m_ok, false, false);
    SetSwitch(m_cancel, false, false);
  } else {
    SelectKey(KeyOf(m_data->selected[0], m_data->selected[1]));
    SetSwitch(m_ok, true, true);
    SetSwitch(m_cancel, true, true);
  }
  OnSelectionShown();
  SetDirty();
}

void BlueBrowserBase::ShowOnTab(int page) {
  if (CTabControl* tab = GetOwnerTab()) tab->SelectTab(page);
}

void BlueBrowserBase::OnOK() {
  m_data->Commit();
  ShowOnTab(1);
}

void BlueBrowserBase::OnCancel() {
  if (m_data->IsBrowsing()) m_data->Discard();
  ShowOnTab(1);
}

void BlueBrowserBase::SetCategoryFilter(int value) {
  m_data->categoryFilter = value;
  m_data->RefillPages(false);
}

void BlueBrowserBase::SetBankFilter(int value) {
  m_data->bankFilter = value;
  m_data->RefillPages(false);
}

void BlueBrowserBase::OnItemSelection(CUfwCtrlListItem* item, bool selected) {
  if (!selected || item == nullptr) return;
  const int key = item->GetUserData();
  if (key < 0) return;
  SelectAndAudition(static_cast<uint8_t>(key >> 8), static_cast<uint8_t>(key & 0xFF));
}

bool BlueBrowserBase::OnControlAction(CUfwControl* control, int x, int y, UfwKeyModifiers mods) {
  if (control == nullptr) return false;
  switch (control->GetId()) {
    case kOKId: OnOK(); return true;
    case kCancelId: OnCancel(); return true;
    default: return BrowserPage::OnControlAction(control, x, y, mods);
  }
}

void BlueBrowserBase::HandleParamChanged(ISection* section, ParamId id) {
  if (m_synth != nullptr && RenamesCategory(m_synth, section, id, m_synth->GetSoundMode())) ShowCategoryNames();
  BrowserPage::HandleParamChanged(section, id);
}

// ---------------------------------------------------------------------------------
// Large page

BigBlueBrowserLayer::BigBlueBrowserLayer(IRemoteSynth* synth, BlueBrowserData* data)
    : BlueBrowserBase(synth, data, "Browser") {}

void BigBlueBrowserLayer::BuildControls() {
  QEControlCreater make(m_background, 0, 0);
  MakeList(make, {.x = 235, .y = 20, .width = 561, .height = 353, .columns = 3, .rows = 23, .columnMajor = true,
                  .id = kListId});
  MakeScrollBar(make, {.x = 236, .y = 387, .length = 561, .pageSize = 3, .id = kScrollBarId});
  for (int row = 0; row < 2; ++row)
    for (int k = 0; k < kButtons; ++k) {
      CUfwCtrlTextSwitch* button = make.CreateTextSwitch(row == 0 ? 10 : 120, 30 + 16 * k, "Switch_Blue_106X17", 2,
                                                         kBlack, row == 0 ? kCategoryControl : kBankControl, 0);
      if (button != nullptr) button->SetUserValue(k);
      m_buttons[static_cast<size_t>(row)][static_cast<size_t>(k)] = Adopt(button);
    }
  static constexpr struct {
    int x, y, width;
    const char* font;
  } kInfo[7] = {{17, 314, 200, "FontHelvB11"},           {17, 330, 120, "FontGeneva9ForControls"},
                {17, 340, 120, "FontGeneva9ForControls"}, {17, 351, 90, "FontGeneva9ForControls"},
                {17, 361, 90, "FontGeneva9ForControls"},  {127, 351, 90, "FontGeneva9ForControls"},
                {127, 361, 90, "FontGeneva9ForControls"}};
  for (int i = 0; i < 7; ++i) {
    const auto& r = kInfo[i];
    m_info[static_cast<size_t>(i)] = Adopt(make.CreateStaticText(r.x, r.y, r.width, i == 0 ? 14 : 10, "", r.font,
                                                                 kTextColour, 0, 1, kInfoFirst + i));
  }
}

QEStaticText* BigBlueBrowserLayer::GetInfo(int id) const {
  return id >= kInfoFirst && id < kInfoFirst + 7 ? m_info[static_cast<size_t>(id - kInfoFirst)] : nullptr;
}

void BigBlueBrowserLayer::BuildCategoryButtons() {
  m_data->categoryFilter = -1;
  const int mode = m_synth != nullptr ? m_synth->GetSoundMode() : -1;
  for (int k = 0; k < kButtons; ++k) {
    CUfwCtrlTextSwitch* button = m_buttons[0][static_cast<size_t>(k)];
    if (button == nullptr) continue;
    std::string name = "ALL";
    const bool named = k == 0 || GetCategoryName(m_synth, &name, mode, k - 1, true);
    button->SetText(named ? name.c_str() : "", false);
    if (named)
      button->Enable(false);
    else
      SetSwitch(button, false, false);
    button->SetNeedsRedraw();
  }
}

void BigBlueBrowserLayer::ShowCategoryNames() {
  const int mode = m_synth != nullptr ? m_synth->GetSoundMode() : -1;
  for (int k = 1; k < kButtons; ++k) {
    CUfwCtrlTextSwitch* button = m_buttons[0][static_cast<size_t>(k)];
    std::string name;
    if (button == nullptr || !GetCategoryName(m_synth, &name, mode, k - 1, true)) continue;
    button->SetText(name.c_str(), false);
    button->SetNeedsRedraw();
  }
}

void BigBlueBrowserLayer::BuildBankButtons() {
  m_data->bankFilter = -1;
  const std::vector<std::string> names = BrowserBankNames(m_synth, m_synth != nullptr ? m_synth->GetSoundMode() : -1);
  const int count = static_cast<int>(names.size());
  for (int k = 0; k < kButtons; ++k) {
    CUfwCtrlTextSwitch* button = m_buttons[1][static_cast<size_t>(k)];
    if (button == nullptr) continue;
    if (k == 0) {
      button->SetText("ALL", false);
      button->Enable(false);
    } else if (k - 1 < count && count >= 2) {
      button->SetText(names[static_cast<size_t>(k - 1)].c_str(), false);
      button->Enable(false);
    } else {
      button->SetText("", false);
      SetSwitch(button, false, false);
    }
    button->SetNeedsRedraw();
  }
}

void BigBlueBrowserLayer::FillList(bool rebuildFilters) {
  BlueBrowserBase::FillList(rebuildFilters);
  for (int row = 0; row < 2; ++row) {
    const int filter = row == 0 ? m_data->categoryFilter : m_data->bankFilter;
    for (int k = 0; k < kButtons; ++k)
      if (CUfwCtrlTextSwitch* button = m_buttons[static_cast<size_t>(row)][static_cast<size_t>(k)])
        button->SetValue(k == filter + 1 ? 1 : 0, true);
  }
}

void BigBlueBrowserLayer::OnSelectionShown() {
  const int key = GetSelectedKey();
  const int mode = m_synth != nullptr ? m_synth->GetSoundMode() : 0;
  const int bank = key >= 0 ? key >> 8 : 255, number = key >= 0 ? key & 0xFF : 255;
  std::array<std::string, 7> texts;
  texts[0] = key >= 0 ? FormatSoundId(m_synth, mode, bank, number) + " " + GetSoundName(m_synth, mode, bank, number)
                      : "UNSELECTED";
  for (int sw = 0; sw < 2; ++sw)
    texts[static_cast<size_t>(1 + sw)] = "SW" + std::to_string(sw + 1) + " " +
                                         GetStoredSwitchAssignText(m_synth, mode, bank, number, sw);
  for (int knob = 0; knob < 4; ++knob)
    texts[static_cast<size_t>(3 + knob)] =
        "Knob" + std::to_string(knob + 1) + "B " +
        GetControllerName(GetStoredKnobAssign(m_synth, mode, bank, number, knob));
  for (size_t i = 0; i < texts.size(); ++i)
    if (m_info[i] != nullptr) m_info[i]->SetText(texts[i].c_str(), true);
}

bool BigBlueBrowserLayer::OnControlAction(CUfwControl* control, int x, int y, UfwKeyModifiers mods) {
  if (control == nullptr) return false;
  const int id = control->GetId();
  if (id != kCategoryControl && id != kBankControl) return BlueBrowserBase::OnControlAction(control, x, y, mods);
  const size_t row = id == kCategoryControl ? 0 : 1;
  for (CUfwCtrlTextSwitch* button : m_buttons[row])
    if (button != nullptr) button->SetValue(button == control ? 1 : 0, true);
  if (row == 0)
    SetCategoryFilter(control->GetUserValue() - 1);
  else
    SetBankFilter(control->GetUserValue() - 1);
  return true;
}

// ---------------------------------------------------------------------------------
// Small page

SmallBlueBrowserLayer::SmallBlueBrowserLayer(IRemoteSynth* synth, BlueBrowserData* data)
    : BlueBrowserBase(synth, data, "Browser") {}

void SmallBlueBrowserLayer::BuildControls() {
  QEControlCreater make(m_background, 0, 0);
  MakeList(make, {.x = 12, .y = 58, .width = 200, .height = 316, .rows = 22, .id = kListId});
  MakeScrollBar(make, {.x = 213, .y = 58, .length = 316, .vertical = true, .pageSize = 22, .id = kScrollBarId});
  constexpr int kStyle = 10;  // "DropdownSwitch_BlueBrowser"
  m_category = Adopt(make.CreateDropdownList(10, 30, kStyle, kCategoryControl));
  m_bank = Adopt(make.CreateDropdownList(120, 30, kStyle, kBankControl));
}

void SmallBlueBrowserLayer::BuildCategoryButtons() {
  const std::vector<std::string> names = BrowserCategoryNames(m_synth, m_synth != nullptr ? m_synth->GetSoundMode() : -1);
  FillFilterDropdown(m_category, names, !names.empty());
  m_data->categoryFilter = -1;
}

void SmallBlueBrowserLayer::ShowCategoryNames() {
  // Entry 0 is "ALL".
  RelabelCategoryEntries(m_category, m_synth, m_synth != nullptr ? m_synth->GetSoundMode() : -1, 1);
}

void SmallBlueBrowserLayer::BuildBankButtons() {
  const std::vector<std::string> names = BrowserBankNames(m_synth, m_synth != nullptr ? m_synth->GetSoundMode() : -1);
  FillFilterDropdown(m_bank, names, names.size() >= 2);
  m_data->bankFilter = -1;
}

void SmallBlueBrowserLayer::FillList(bool rebuildFilters) {
  BlueBrowserBase::FillList(rebuildFilters);
  if (m_category != nullptr) m_category->SetValue(m_data->categoryFilter, true);
  if (m_bank != nullptr) m_bank->SetValue(m_data->bankFilter, true);
}

void SmallBlueBrowserLayer::OnControlValueChanged(CUfwControl* control, int value) {
  if (control != nullptr && (control == m_category || control == m_bank)) {
    control->SetValue(value, true);
    (control == m_category ? m_data->categoryFilter : m_data->bankFilter) = control->GetValue();
    m_data->RefillPages(false);
    return;
  }
  BlueBrowserBase::OnControlValueChanged(control, value);
}
