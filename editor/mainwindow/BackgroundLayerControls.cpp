// The main window layer's side of its controls: what a gesture does (synth calls, MIDI,
// host automation) and how the displays follow the synth.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "editor/mainwindow/BackgroundLayer.h"
#include "editor/pages/browsers/BlueBrowser.h"
#include "editor/pages/combimulti/CombiMultiLayerBase.h"
#include "editor/pages/global/GlobalMath.h"
#include "editor/shell/Q27Vst.h"
#include "editor/layers/ModalLayer.h"
#include "editor/layers/QEControlContainer.h"
#include "editor/pages/program/ProgOverviewPanes.h"
#include "synth/params/DisplayHelpers.h"
#include "synth/sections/ISection.h"
#include "base/Clock.h"
#include "ui/core/CUfwControl.h"
#include "ui/controls/CTabControl.h"
#include "ui/controls/CUfwCtrlSwitch.h"

using namespace Q27Q0;

namespace {
// This bit rides on top of a control's value and marks a press. OnControlValueChanged strips it to
// get the plain value, while PlayKey and the oval button read it to tell press from release.
constexpr uint32_t kHeld = kUfwGestureBit;

// Knob captions of the Filter and Arpeggiator banks.
constexpr const char* kFilterCaptions[4] = {"CUTOFF", "RESO/HPF", "EG-INT", "EG-RLS"};
constexpr const char* kArpCaptions[4] = {"ARP-GATE", "ARP-VEL", "ARP-LGT", "TEMPO"};

// The section kind and parameters of the assignment texts, by sound mode.
struct AssignRow {
  // The ids below mean something only together with this section kind: the same assignment has a
  // different id in each kind.
  int kind;
  ParamId sw[2];
  ParamId knobB[4];
};
// Returns false and leaves the row untouched for a mode without assignments; UpdateAssignTexts
// then asks for blank switch texts and controller -1.
bool AssignRowOf(int soundMode, AssignRow* out) {
  switch (soundMode) {
    case kSoundCombi: *out = {kSectionCombiEdit, {0x04, 0x05}, {0x0A, 0x0B, 0x0C, 0x0D}}; return true;
    case kSoundProgram: *out = {kSectionProgEdit, {0x0C, 0x0D}, {0x12, 0x13, 0x14, 0x15}}; return true;
    case kSoundMulti: *out = {kSectionMulti, {0x03, 0x04}, {0x09, 0x0A, 0x0B, 0x0C}}; return true;
    default: return false;
  }
}
}  // namespace

// Play and edit modes of one kind share a strip. Both Combi modes, and any mode not named here,
// end at the Combi strip through the default.
int BackgroundLayer::PlaceOfMode(int mode) {
  switch (mode) {
    case kModeProgramPlay:
    case kModeProgramEdit: return kPlaceProg;
    case kModeMulti: return kPlaceMulti;
    case kModeGlobal: return kPlaceGlobal;
    default: return kPlaceCombi;
  }
}

// ---------------------------------------------------------------------------------
// Helpers

int BackgroundLayer::SoundMode() { return m_synth != nullptr ? m_synth->GetSoundMode() : 0; }

ISection* BackgroundLayer::Rtc() { return m_synth != nullptr ? m_synth->GetRTCSection() : nullptr; }

// The result picks captions and parameter ids for three banks of four knobs, so it is held to 0 to
// 2 whatever the section reports: a stored 5 counts as 2. Without the section the Filter bank, 0,
// is assumed.
int BackgroundLayer::KnobBank() {
  ISection* rtc = Rtc();
  return rtc != nullptr ? std::clamp(rtc->GetValue(kKnobBankParam), 0, 2) : 0;
}

// Accepts null so that callers can pass the result of Find directly, even for a control that was
// not built.
void BackgroundLayer::SetText(CUfwControl* control, const std::string& text) {
  if (control != nullptr) control->SetText(text.c_str(), true);
}

// Gives the MIDI channel, counted from 0, on which the on-screen keyboard and wheels play. Combi
// and Program use the global channel, Multi the channel of its selected track, and anything that
// cannot be found falls back to 0.
int BackgroundLayer::PlayChannel() {
  if (m_synth == nullptr) return 0;
  switch (SoundMode()) {
    case kSoundCombi:
    case kSoundProgram: return m_synth->GetGlobalChannel();
    case kSoundMulti: {
      ISoundSection* multi = m_synth->GetSoundSection(kSectionMulti);
      if (multi == nullptr) return 0;
      const int track = multi->GetValue(0xFF16);
      // The high byte names the track counted from 1 and the low byte the parameter within it:
      // track 0 gives 0x0104 and track 2 gives 0x0304. FindSubSection then finds the section that
      // holds this id.
      const ParamId id = ((track + 1) << 8) | 4;
      ISection* part = nullptr;
      if (!multi->FindSubSection(id, &part) || part == nullptr) return 0;
      // Held to 0 to 15 because callers put the channel into the low four bits of a status byte.
      return std::clamp(part->GetValue(id), 0, 15);
    }
    default: return 0;
  }
}

// ---------------------------------------------------------------------------------
// Modes and main tabs

void BackgroundLayer::SetModeBySwitch(int place) {
  // Ordered by place, like the rows in BuildModeSwitches. A place outside 0 to 3 falls back to
  // Combi play.
  static constexpr SynthMode kModeOfPlace[4] = {kModeCombiPlay, kModeMulti, kModeProgramPlay, kModeGlobal};
  const SynthMode mode = place >= 0 && place < 4 ? kModeOfPlace[place] : kModeCombiPlay;
  if (m_synth != nullptr) m_synth->SetMode(mode);
  // Sets all four switches, so the one chosen lights and the previous one goes out. A switch whose
  // strip is missing is left as it is.
  for (int i = 0; i < 4; ++i)
    if (m_mainTabs[i] != nullptr && m_modeSwitches[i] != nullptr) m_modeSwitches[i]->SetValue(i == place ? 1 : 0, false);
}

// The lit switch serves as the record of which strip is in front: OnMainTabChosen and
// UpdateTrackShiftSwitch ask here instead of asking the synth. Returns -1 when none is lit.
int BackgroundLayer::GetLitModeSwitch() {
  for (int i = 0; i < 4; ++i)
    if (m_modeSwitches[i] != nullptr && m_modeSwitches[i]->GetValue() == 1) return i;
  return -1;
}

void BackgroundLayer::SelectModeTab(int mode, int page, int lowerTab) {
  if (m_synth == nullptr) return;
  // Jumps to a page, and to a lower tab unless lowerTab is -1, changing the mode first if needed.
  // The page is stored before SetMode because the mode change is answered by RefreshMainTabs,
  // which would otherwise pick that mode's usual page; it takes the pending page instead and
  // clears it.
  if (mode != m_synth->GetMode()) {
    m_pendingPage = page;
    m_synth->SetMode(mode);
  }
  int place = -1;
  switch (mode) {
    case kModeCombiPlay:
    case kModeCombiEdit: place = kPlaceCombi; break;
    case kModeProgramPlay:
    case kModeProgramEdit: place = kPlaceProg; break;
    case kModeMulti: place = kPlaceMulti; break;
    case kModeGlobal: place = kPlaceGlobal; break;
    default: return;
  }
  CTabControl* tab = m_mainTabs[place].get();
  if (tab == nullptr) return;
  // Selected here as well, since no refresh follows when the synth was already in the wanted mode.
  tab->SelectTab(page);
  tab->Redraw(0);
  ITabPage* shown = tab->GetPage(page);
  if (auto* edit = shown != nullptr ? dynamic_cast<EditTabPageLayerBase*>(shown->GetPageLayer()) : nullptr;
      edit != nullptr && lowerTab != -1)
    edit->SelectLowerTab(lowerTab, true);
}

void BackgroundLayer::RefreshMainTabs() {
  // Brings the whole window in line with the synth's mode: displays, overview panes, visible
  // strip, lit switch and track shift. The lock is held throughout, so other code that takes the
  // control lock cannot meet a half-changed window.
  CUfwAutoLock hold(m_controlLock);
  if (m_modalLayer != nullptr) m_modalLayer->RequestClose();
  const int mode = m_synth != nullptr ? m_synth->GetMode() : int{kModeCombiPlay};
  const int place = PlaceOfMode(mode);
  // -1 leaves the strip on the page it has. The play modes and Multi go to page 0. The edit modes
  // move to page 1 only from the play page: in Combi edit a strip on page 0 goes to 1, while one
  // on page 3 stays there.
  int page = -1;
  switch (mode) {
    case kModeCombiPlay: page = 0; break;
    case kModeCombiEdit: page = m_mainTabs[kPlaceCombi] != nullptr && m_mainTabs[kPlaceCombi]->GetSelected() == 0 ? 1 : -1; break;
    case kModeProgramPlay: page = 0; break;
    case kModeProgramEdit: page = m_mainTabs[kPlaceProg] != nullptr && m_mainTabs[kPlaceProg]->GetSelected() == 0 ? 1 : -1; break;
    case kModeMulti: page = 0; break;
    default: break;
  }
  // A page asked for by SelectModeTab wins over the usual one, and it is used once: clearing it
  // keeps the next mode change from landing there too.
  if (m_pendingPage != -1) {
    page = m_pendingPage;
    m_pendingPage = -1;
  }
  if (m_blueBrowserTab != nullptr) m_blueBrowserTab->SelectTab(1);

  UpdateSoundDisplays();
  UpdateAssignTexts();
  UpdateTempoDisplay();
  UpdateKnobBankDisplay();
  // Only the Program strip's play page leaves the panes in sight; under every other page
  // they would be drawn for nothing (their graphs are the dearest controls of the layer).
  ShowOverviewPanes(place == kPlaceProg);
  UpdateProgOverview();

  for (int i = 0; i < 4; ++i) {
    CTabControl* tab = m_mainTabs[i].get();
    if (tab == nullptr) continue;
    if (i == place) {
      if (ITabPage* current = tab->GetCurrentPage())
        if (auto* layer = dynamic_cast<QELayerBase*>(current->GetPageLayer())) layer->SetDirty();
      if (!tab->IsVisible()) tab->Show(false);
      if (page != -1) tab->SelectTab(page);
      tab->Redraw(0);
      if (m_modeSwitches[i] != nullptr) m_modeSwitches[i]->SetValue(1, true);
    } else {
      if (tab->IsVisible()) tab->Hide(false);
      if (m_modeSwitches[i] != nullptr) m_modeSwitches[i]->SetValue(0, true);
    }
  }
  // Has to follow the loop, because it reads the lit mode switch and the current page that the
  // loop has just set.
  UpdateTrackShiftSwitch();
  SetDirty();
}

void BackgroundLayer::OnMainTabChosen(int id, int page) {
  const int lit = GetLitModeSwitch();
  // The choice is applied to the strip of the lit switch, and the mode follows further down.
  if (lit >= 0 && m_mainTabs[lit] != nullptr) m_mainTabs[lit]->SelectTab(page);
  if (m_blueBrowserTab != nullptr) {
    m_blueBrowserTab->SelectTab(1);
    m_blueBrowserTab->Redraw(0);
  }
  if (m_synth == nullptr) return;
  const int mode = m_synth->GetMode();
  switch (id) {
    case kCombiTab:
      // Page 0 is the play page and requests play mode each time. The other pages request edit
      // mode only if it is not on already, so moving from page 2 to page 4 sends no mode change.
      if (page == 0)
        m_synth->SetMode(kModeCombiPlay);
      else if (mode != kModeCombiEdit)
        m_synth->SetMode(kModeCombiEdit);
      break;
    case kMultiTab:
      // In Multi mode a page other than 0 needs no call; page 0, or coming from another mode, sets
      // Multi again.
      if (!(page != 0 && mode == kModeMulti)) m_synth->SetMode(kModeMulti);
      // Updated here because a move between Multi pages may change no mode, and then no refresh
      // would do it.
      UpdateTrackShiftSwitch();
      break;
    case kProgTab:
      if (page == 0)
        m_synth->SetMode(kModeProgramPlay);
      else if (mode != kModeProgramEdit)
        m_synth->SetMode(kModeProgramEdit);
      break;
    default: break;
  }
}

void BackgroundLayer::UpdateTrackShiftSwitch() {
  CUfwControl* shift = Find(kTrackShift);
  if (shift == nullptr) return;
  // Stays null unless Multi is lit and has a current page. Both casts below then give null as
  // well, which hides and disables the switch.
  CUfwWindowLayer* layer = nullptr;
  if (GetLitModeSwitch() == kPlaceMulti && m_mainTabs[kPlaceMulti] != nullptr)
    if (ITabPage* current = m_mainTabs[kPlaceMulti]->GetCurrentPage()) layer = current->GetPageLayer();
  // Shown over the Multi pages, working only on those that show eight tracks at a time.
  auto* edit = dynamic_cast<EditTabPageLayerBase*>(layer);
  auto* columns = dynamic_cast<CombiMultiLayerBase*>(layer);
  if (edit != nullptr && edit->GetSectionKind() == kSectionMulti)
    shift->Show(true);
  else
    shift->Hide(true);
  if (columns != nullptr && columns->UsesTrackGroups())
    shift->Enable(true);
  else
    shift->Disable(true);
  SetDirty();
}

// The slider runs against the group number: with a maximum of 1, group 0 sets it to 1 and group 1
// sets it to 0. OnControlValueChanged turns a moved slider back into a group with the same
// subtraction. Every page in the list follows, so all show the same tracks when opened.
void BackgroundLayer::ShowTrackGroupAll(int group) {
  if (CUfwControl* shift = Find(kTrackShift)) shift->SetValue(shift->GetMax() - group, true);
  for (CombiMultiLayerBase* page : m_trackShiftPages) page->ShowTrackGroup(group);
}

// ---------------------------------------------------------------------------------
// Sounds

void BackgroundLayer::NextSound() {
  if (m_synth == nullptr) return;
  uint8_t sound[2] = {0, 0};
  m_synth->GetCurSound(sound);
  const int banks = GetBankCount(m_synth, SoundMode());
  // The pair is bank, then number. Past 127 the step goes on at number 0 of the next bank, and
  // after the last bank at bank 0: with four banks, 3/127 is followed by 0/0.
  int bank = sound[0], number = sound[1] + 1;
  if (number > 127) {
    number = 0;
    if (++bank >= banks) bank = 0;
  }
  const uint8_t next[2] = {static_cast<uint8_t>(bank), static_cast<uint8_t>(number)};
  m_synth->PutCurSound(sound, next);
}

void BackgroundLayer::PreviousSound() {
  if (m_synth == nullptr) return;
  uint8_t sound[2] = {0, 0};
  m_synth->GetCurSound(sound);
  const int banks = GetBankCount(m_synth, SoundMode());
  // The mirror of NextSound: with four banks, 0/0 steps back to 3/127. The max keeps the bank at 0
  // if no banks are reported, where -1 would turn into 255 in the cast below.
  int bank = sound[0], number = sound[1] - 1;
  if (number < 0) {
    number = 127;
    if (--bank < 0) bank = std::max(0, banks - 1);
  }
  const uint8_t previous[2] = {static_cast<uint8_t>(bank), static_cast<uint8_t>(number)};
  m_synth->PutCurSound(sound, previous);
}

// ---------------------------------------------------------------------------------
// Displays

int BackgroundLayer::ShownCategory(int mode, const uint8_t sound[2]) {
  // A sound being auditioned is not in the edit buffer: its stored category is shown.
  return m_synth->IsAuditioning() ? GetStoredCategory(m_synth, mode, sound[0], sound[1])
                                  : GetCurrentCategory(m_synth, mode);
}

void BackgroundLayer::UpdateSoundDisplays() {
  if (m_synth == nullptr) return;
  const int m = SoundMode();
  uint8_t sound[2] = {0, 0};
  m_synth->GetCurSound(sound);
  m_shownSound = {m, sound[0], sound[1]};
  if (CUfwControl* number = Find(kSoundNumber)) {
    // The value holds the plain number within the bank, while the text shows it in the synth's own
    // numbering, so the two can differ.
    number->SetValue(sound[1], true);
    SetText(number, FormatSoundNumber(m_synth, m, sound[0], sound[1]));
  }
  if (CUfwControl* name = Find(kSoundName)) {
    name->SetValue(sound[1], false);
    SetText(name, GetSoundName(m_synth, m, sound[0], sound[1]));
  }
  if (CUfwControl* category = Find(kCategoryDisplay)) {
    const int c = ShownCategory(m, sound);
    std::string text;
    // Without a category, or in sound mode 4, the display is emptied and disabled, so no old name
    // stays behind.
    if (c != -1 && m != 4) {
      GetCategoryName(m_synth, &text, m, c, true);
      category->Enable(false);
    } else {
      category->Disable(false);
    }
    SetText(category, text);
  }
  if (CUfwControl* bank = Find(kBankDisplay)) {
    std::string text;
    // Bank 255 stands for no bank and is treated like a missing category. Otherwise just the first
    // character of the bank's name fits the display: "Bank" would show as "B".
    if (sound[0] != 255 && m != 4) {
      text = GetBankName(m_synth, m, sound[0]).substr(0, 1);
      bank->Enable(false);
    } else {
      bank->Disable(false);
    }
    SetText(bank, text);
  }
}

void BackgroundLayer::UpdateAssignTexts() {
  AssignRow row{};
  const bool known = AssignRowOf(SoundMode(), &row);
  for (int sw = 0; sw < 2; ++sw)
    SetText(Find(kSwitchText1 + sw), known ? std::string(GetParamText(row.kind, row.sw[sw]).Full()) : std::string());
  // An unknown mode passes -1 as the controller number, so the text for it is left to
  // GetControllerName.
  for (int k = 0; k < 4; ++k)
    SetText(Find(kKnobBText + k), GetControllerName(known ? GetParamValue(row.kind, row.knobB[k]) : -1));
}

void BackgroundLayer::UpdateTempoDisplay() {
  CUfwControl* field = Find(kTempo);
  if (field == nullptr || m_synth == nullptr) return;
  uint8_t state[3] = {0, 0, 0};
  m_synth->GetHardwareState(state);
  // With either of these states the field reads "EXT" and its number is left alone, so no tempo is
  // shown that the editor does not set.
  if (state[2] == 1 || state[2] == 2) {
    SetText(field, "EXT");
    return;
  }
  const int tempo = GetTempo(m_synth);
  field->SetValue(tempo, true);
  char text[16];
  // An unknown tempo shows dashes. Known ones are padded to the field's three characters: 95
  // becomes "095".
  if (tempo == -1)
    std::snprintf(text, sizeof text, "---");
  else
    std::snprintf(text, sizeof text, "%03d", tempo);
  SetText(field, text);
}

void BackgroundLayer::UpdateKnobBankDisplay() {
  const int bank = KnobBank();
  for (int i = 0; i < 3; ++i)
    if (m_knobBankSwitches[i] != nullptr) m_knobBankSwitches[i]->SetValue(i == bank ? 1 : 0, true);
  for (int k = 0; k < 4; ++k) {
    std::string caption;
    switch (bank) {
      case 0: caption = kFilterCaptions[k]; break;
      // The User bank has no fixed captions; each names the controller assigned to that knob in
      // the current sound mode.
      case 1: caption = GetControllerName(GetKnobAssign(m_synth, SoundMode(), k)); break;
      default: caption = kArpCaptions[k]; break;
    }
    SetText(Find(kKnobCaption + k), caption);
  }
  ISection* rtc = Rtc();
  // The captions above are already right without the section, since KnobBank then gives 0; only
  // ranges and positions need it.
  if (rtc == nullptr) return;
  for (int k = 0; k < 4; ++k) {
    CUfwControl* knob = m_knobs[k];
    if (knob == nullptr) continue;
    // Each bank has four consecutive ids, so knob 1 of bank 2 is the first id plus 9. OnKnobTurned
    // uses the same sum.
    const ParamId id = kFirstKnobParam + 4 * bank + k;
    ParamDef row{};
    if (!rtc->GetParamInfoById(id, &row)) continue;
    // The knob counts from 0 whatever the parameter's minimum: a range of 40 to 240 becomes 0 to
    // 200, and a value of 120 stands at 80. OnKnobTurned adds the minimum back. The limits go in
    // before the value, so that it is measured against the new bank's range and not the previous
    // one's.
    knob->SetMin(0, true);
    knob->SetMax(row.maxValue - row.minValue, true);
    knob->SetValue(rtc->GetValue(id) - row.minValue, true);
  }
}

void BackgroundLayer::UpdateProgOverview() { PageKit::UpdateProgOverview(this); }

void BackgroundLayer::ShowOverviewPanes(bool shown) {
  // Called at each refresh, so it stops here when nothing changes and spares a needless redraw of
  // the layer.
  if (shown == m_overviewShown) return;
  m_overviewShown = shown;
  // The panes are this layer's only panels.
  for (int i = 0; i < GetPanelCount(); ++i) {
    QEControlContainer* pane = GetPanel(i);
    // The pane's own flag and its controls are switched together, as the controls have a
    // visibility of their own.
    pane->SetVisible(shown);
    for (CUfwControl* control : pane->GetControls()) shown ? control->Show(false) : control->Hide(false);
  }
  SetDirty();
}

void BackgroundLayer::UpdateLogoState() {
  bool responding = false;
  const bool connected =
      m_synth != nullptr && m_synth->GetConnectionInfo(nullptr, nullptr, nullptr, nullptr, &responding);
  // The two conditions count together: a synth that is connected but not responding still shows
  // frame 1.
  const int frame = connected && responding ? 0 : 1;
  for (int id : {kLogoEditor, kLogoMaker})
    if (CUfwControl* logo = Find(id)) logo->SetValue(frame, true);
}

// ---------------------------------------------------------------------------------
// Synth events

void BackgroundLayer::HandleConnectionState(IRemoteSynth*, bool, bool) {
  RefreshMainTabs();
  UpdateLogoState();
}

void BackgroundLayer::HandleHardwareState(IRemoteSynth*, const uint8_t[3]) { UpdateTempoDisplay(); }

void BackgroundLayer::HandleModeChanged(IRemoteSynth*, int) { RefreshMainTabs(); }

// Neither argument is read; the updates ask the synth for the current sound themselves. That is
// why HandleSectionChanged can call this with a null sound.
void BackgroundLayer::HandleCurSoundChanged(IRemoteSynth*, const uint8_t[2]) {
  UpdateSoundDisplays();
  UpdateAssignTexts();
  UpdateTempoDisplay();
  UpdateKnobBankDisplay();
  UpdateProgOverview();
}

void BackgroundLayer::HandleDataChanged(IRemoteSynth* synth, int kind, const uint8_t sound[2]) {
  HandleCurSoundChanged(synth, sound);
  QESynthLayer::HandleDataChanged(synth, kind, sound);
}

void BackgroundLayer::HandleSectionChanged(ISection* section) {
  HandleCurSoundChanged(m_synth, nullptr);
  QESynthLayer::HandleSectionChanged(section);
}

// Tells whether a changed parameter alters the text of the category display. That is so for the
// category of the edited Combi or Program, and for the global parameter holding the name of the
// category now shown. A renamed category other than the shown one gives false.
bool BackgroundLayer::ShowsCategoryOf(ISection* section, ParamId id) {
  const int m = SoundMode();
  if (m_synth == nullptr || section == nullptr || (m != kSoundCombi && m != kSoundProgram)) return false;
  if (section == m_synth->GetSoundSection(m == kSoundCombi ? kSectionCombiEdit : kSectionProgEdit))
    return id == kCategoryParam;
  if (section != m_synth->GetGlobalSection()) return false;
  uint8_t sound[2] = {0, 0};
  m_synth->GetCurSound(sound);
  const int c = ShownCategory(m, sound);
  return c != -1 && id == CategoryNameParam(m, c);
}

void BackgroundLayer::HandleParamChanged(ISection* section, ParamId id) {
  // The edited sound's category (set by the write browser) and its name (renamed on
  // the Global page) show at once, not at the next change of sound.
  if (ShowsCategoryOf(section, id)) UpdateSoundDisplays();
  // These three run for every parameter, because assignments, tempo and knob positions all come
  // from parameters that may be the changed one.
  UpdateAssignTexts();
  UpdateTempoDisplay();
  UpdateKnobBankDisplay();
  QESynthLayer::HandleParamChanged(section, id);
}

// ---------------------------------------------------------------------------------
// Gestures

void BackgroundLayer::OnKnobTurned(int knob, int value) {
  ISection* rtc = Rtc();
  if (rtc == nullptr) return;
  const int bank = KnobBank();
  const ParamId id = kFirstKnobParam + 4 * bank + knob;
  ParamDef row{};
  if (!rtc->GetParamInfoById(id, &row)) return;
  // The knob's value counts from 0, so the parameter's minimum is added: with a minimum of 40,
  // knob value 80 is stored as 120.
  rtc->SetValue(id, value + row.minValue);
  if (m_knobs[knob] != nullptr) m_knobs[knob]->SetValue(value, true);
  // The host numbers the twelve knob parameters bank by bank, 0 to 11: knob 2 of bank 1 is 6. The
  // section is written first, so that the value then read back from the plug-in and sent to the
  // host can reflect the turn.
  const int index = knob + 4 * bank;
  if (m_plugIn != nullptr) m_plugIn->setParameterAutomated(index, m_plugIn->getParameter(index));
}

void BackgroundLayer::PlayKey(int value) {
  const bool down = (static_cast<uint32_t>(value) & kHeld) != 0;
  // A press gives note on (0x90) and a release note off (0x80), with the channel in the low bits.
  // Key 60 on channel 2 sends 0x92 60 64 when pressed and 0x82 60 64 when released; the velocity
  // is fixed at 64.
  const uint8_t status = static_cast<uint8_t>((down ? 0x90 : 0x80) | (PlayChannel() & 0x0F));
  if (m_plugIn != nullptr) m_plugIn->QueueEditorMIDI(status, static_cast<uint8_t>(value & 0x7F), 64);
}

void BackgroundLayer::PlayWheel(CUfwControl* wheel, int value) {
  wheel->SetValue(value, true);
  // At least 1, because the value is divided by it below.
  const int max = std::max(1, wheel->GetMax());
  const uint8_t channel = static_cast<uint8_t>(PlayChannel() & 0x0F);
  uint8_t message[3];
  if (wheel->GetUserValue() == 0) {
    // Pitch bend carries 14 bits, low seven first. The full 1270 scales to 16383 and is sent as
    // 127, 127; the value 0 is sent as 0, 0.
    const int v = value * 0x3FFF / max;
    message[0] = static_cast<uint8_t>(0xE0 | channel);
    message[1] = static_cast<uint8_t>(v & 0x7F);
    message[2] = static_cast<uint8_t>((v >> 7) & 0x7F);
  } else if (wheel->GetUserValue() == 1) {
    // Controller 1, modulation, has seven bits: the full 1270 gives 127 and 640 gives 64.
    message[0] = static_cast<uint8_t>(0xB0 | channel);
    message[1] = 1;
    message[2] = static_cast<uint8_t>(value * 127 / max);
  } else {
    return;
  }
  // The message goes two ways: to the synth, and to the receivers in the editor, so that these
  // follow the wheel too.
  if (m_synth != nullptr) m_synth->SendMIDIMessage(message, 3);
  SendToReceivers(message[0], message[1], message[2]);
}

void BackgroundLayer::StepKnobBank() {
  if (ISection* rtc = Rtc()) {
    const int bank = rtc->GetValue(kKnobBankParam);
    // Steps 0, 1, 2 and back to 0; a stored value above 2 also returns to 0. The raw value is read
    // here, without the limits of KnobBank.
    rtc->SetValue(kKnobBankParam, bank > 1 ? 0 : bank + 1);
  }
}

void BackgroundLayer::SelectKnobBank(int bank) {
  // The switches are set at once, so exactly the chosen one is lit even when there is no section
  // to take the value.
  for (int i = 0; i < 3; ++i)
    if (m_knobBankSwitches[i] != nullptr) m_knobBankSwitches[i]->SetValue(i == bank ? 1 : 0, true);
  if (ISection* rtc = Rtc()) rtc->SetValue(kKnobBankParam, bank);
}

// ---------------------------------------------------------------------------------
// Control listener

void BackgroundLayer::OnControlValueChanged(CUfwControl* control, int value) {
  if (control == nullptr) return;
  CUfwAutoLock hold(m_controlLock);
  const int id = control->GetId();
  // Number, tempo, knobs and wheels need the value without the press bit. The keyboard gets the
  // raw value because PlayKey reads the bit itself.
  const int plain = static_cast<int>(static_cast<uint32_t>(value) & ~kHeld);
  switch (id) {
    case kSoundNumber:
      if (m_synth != nullptr) {
        uint8_t sound[2] = {0, 0};
        m_synth->GetCurSound(sound);
        // Typing or dragging the number stays within the current bank; the clamp keeps it in 0 to
        // 127 before the cast to a byte.
        const uint8_t next[2] = {sound[0], static_cast<uint8_t>(std::clamp(plain, 0, 127))};
        m_synth->PutCurSound(sound, next);
      }
      break;
    case kTempo:
      if (m_synth != nullptr) SetTempo(m_synth, plain);
      break;
    case kOvalButton:
      control->SetValue(control->GetValue() == 0 ? 1 : 0, true);
      // Only a press moves to the next bank, so one click does not step twice. OnControlLButtonUp
      // puts the button back to 0.
      if ((static_cast<uint32_t>(value) & kHeld) != 0) StepKnobBank();
      break;
    case kRealtimeKnob:
    case kRealtimeKnob + 1:
    case kRealtimeKnob + 2:
    case kRealtimeKnob + 3: OnKnobTurned(id - kRealtimeKnob, plain); break;
    case kCombiTab:
    case kMultiTab:
    case kProgTab: OnMainTabChosen(id, value); break;
    case kGlobalTab:
      if (m_blueBrowserTab != nullptr) m_blueBrowserTab->SelectTab(1);
      break;
    case kTrackShift: ShowTrackGroupAll(control->GetMax() - value); break;
    case kKeyboard: PlayKey(value); break;
    case kWheel: PlayWheel(control, plain); break;
    default: break;
  }
}

void BackgroundLayer::OnControlTextChanged(CUfwControl* control, const void* payload) {
  if (control == nullptr || payload == nullptr || m_synth == nullptr) return;
  const char* text = static_cast<const char*>(payload);
  if (control->GetId() == kSoundNumber) {
    uint8_t sound[2] = {0, 0};
    m_synth->GetCurSound(sound);
    const int n = ParseSoundNumber(m_synth, SoundMode(), sound[0], text);
    // A text that is no number keeps the sound, and with it the edits made to it.
    if (n < 0) return UpdateSoundDisplays();
    const uint8_t next[2] = {sound[0], static_cast<uint8_t>(std::min(n, 127))};
    m_synth->PutCurSound(sound, next);
  } else if (control->GetId() == kTempo) {
    int tempo = 0;
    // A text that is no number changes no tempo; the field goes back to showing the current one.
    if (!PageKit::ParseTypedNumber(text, &tempo)) return UpdateTempoDisplay();
    SetTempo(m_synth, tempo);
  }
}

bool BackgroundLayer::OnControlAction(CUfwControl* control, int, int, UfwKeyModifiers) {
  if (control == nullptr) return false;
  switch (control->GetId()) {
    case kModeSwitch: {
      CUfwAutoLock hold(m_controlLock);
      SetModeBySwitch(control->GetUserValue());
      return false;
    }
    case kArrowUp: NextSound(); return false;
    case kArrowDown: PreviousSound(); return false;
    case kCategoryDisplay:
    case kBankDisplay: {
      // Each of the two displays has its own start time, and -1 means that no jump is under way.
      // While one is, further clicks return true and change nothing, so the time and filter of the
      // first click stand.
      int& time = control->GetId() == kCategoryDisplay ? m_categoryJumpTime : m_bankJumpTime;
      if (time != -1) return true;
      control->SetValue(1, true);
      time = static_cast<int>(Ufw::TimeGetTime());
      if (m_blueData != nullptr && m_synth != nullptr) {
        // The browser's filter is set to the category or bank of the current sound, so the browser
        // can open on sounds of the same kind.
        if (control->GetId() == kCategoryDisplay) {
          m_blueData->categoryFilter = GetCurrentCategory(m_synth, SoundMode());
        } else {
          uint8_t sound[2] = {0, 0};
          m_blueData->bankFilter = m_synth->GetCurSound(sound)[0];
        }
      }
      return false;
    }
    // Returns true while the hardware status is set, the same answer the double-click handler
    // gives for this field.
    case kTempo: return m_synth != nullptr && IsHardwareStatusSet(m_synth);
    case kKnobBankSwitch: SelectKnobBank(control->GetUserValue()); return false;
    case kKnobCaption:
    case kKnobCaption + 1:
    case kKnobCaption + 2:
    case kKnobCaption + 3:
      // A caption answers a click only in the User bank, whose assignments can be edited. Combi
      // and Multi jump to page 5 with lower tab 3, Program to page 7 with its lower tab left
      // alone.
      if (m_knobBankSwitches[1] != nullptr && m_knobBankSwitches[1]->GetValue() == 1) {
        switch (SoundMode()) {
          case kSoundCombi: SelectModeTab(kModeCombiEdit, 5, 3); break;
          case kSoundProgram: SelectModeTab(kModeProgramEdit, 7, -1); break;
          case kSoundMulti: SelectModeTab(kModeMulti, 5, 3); break;

          default: break;
        }
      }
      return false;
    case kPageMenuButton: ShowUtilityMenu(); return true;
    case kLogoMaker:
    case kLogoEditor: ShowLogoMenu(control); return true;
    default: return false;
  }
}

bool BackgroundLayer::OnControlLButtonDblClk(CUfwControl* control, int, int, UfwKeyModifiers) {
  if (control == nullptr) return false;
  if (control->GetId() == kSoundName) return true;
  return control->GetId() == kTempo && m_synth != nullptr && IsHardwareStatusSet(m_synth);
}

bool BackgroundLayer::OnControlLButtonUp(CUfwControl* control, int, int, UfwKeyModifiers) {
  if (control != nullptr && control->GetId() == kOvalButton) control->SetValue(0, true);
  return false;
}

bool BackgroundLayer::OnControlKeyDown(CUfwControl* control, UfwFocusKeyCode code, int, UfwKeyModifiers) {
  // Up and Down step through the sounds while the number or name field has the focus. Every other
  // key returns false and stays with the field.
  if (control == nullptr || (control->GetId() != kSoundNumber && control->GetId() != kSoundName)) return false;
  const int value = control->GetValue();
  bool consumed = false;
  if (code == kUfwKeyUp) {
    NextSound();
    consumed = true;
  } else if (code == kUfwKeyDown) {
    PreviousSound();
    consumed = true;
  }
  control->SetValue(value, true);
  return consumed;
}

void BackgroundLayer::OnGestureBegin(CUfwControl* control) {
  const int id = control != nullptr ? control->GetId() : -1;
  // A VST host expects a parameter's changes between beginEdit and endEdit so that it can record
  // them as one gesture. The index is built as in OnKnobTurned: knob 3 of bank 2 is 11.
  if (id >= kRealtimeKnob && id < kRealtimeKnob + 4 && m_plugIn != nullptr)
    m_plugIn->beginEdit(id - kRealtimeKnob + 4 * KnobBank());
}

void BackgroundLayer::OnGestureEnd(CUfwControl* control) {
  const int id = control != nullptr ? control->GetId() : -1;
  // Closes the gesture opened in OnGestureBegin, with the index worked out the same way; controls
  // other than the four knobs are passed over.
  if (id >= kRealtimeKnob && id < kRealtimeKnob + 4 && m_plugIn != nullptr)
    m_plugIn->endEdit(id - kRealtimeKnob + 4 * KnobBank());
}
