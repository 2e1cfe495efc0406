#include "editor/pages/GlobalDrumKitLayer.h"

#include <algorithm>
#include <cstdio>

#include "editor/layers/QEControlContainer.h"
#include "synth/DisplayHelpers.h"
#include "synth/ISection.h"
#include "synth/StringConverters.h"
#include "ui/CBitmapCache.h"
#include "ui/controls/QEDropdownList.h"
#include "ui/controls/QEGlobalControls.h"

using namespace Q27Q0;
using namespace PageKit::TableNames;

namespace {

constexpr uint32_t kPressBit = 0x80000000u;
constexpr uint32_t kPanelFill = 0xFF1F1F1F;
constexpr int kDrumSampleBrowser = 2;
constexpr ParamId kOscMode = 0x0001, kProgramHighSample = 0x0201;
constexpr int kDrums = 2;

constexpr int Row(int p) { return GlobalPageLayerBase::RowControlId(kSectionDrumKit, p); }

constexpr GlobalRow kVoiceRows[] = {
    {kSectionDrumKit, 28, GlobalPageLayerBase::kRowCheckBox, "Single Trigger"},
    {kSectionDrumKit, 26, GlobalPageLayerBase::kRowText, "Excl Group"},
    {kSectionDrumKit, 29, GlobalPageLayerBase::kRowCheckBox, "Enable Note On"},
    {kSectionDrumKit, 30, GlobalPageLayerBase::kRowCheckBox, "Enable Note Off"},
    {kSectionDrumKit, 22, GlobalPageLayerBase::kRowValueBar, "Pan"},
    {kSectionDrumKit, 23, GlobalPageLayerBase::kRowDropdown, "BUS"},
    {kSectionDrumKit, 24, GlobalPageLayerBase::kRowValueBar, "Send1"},
    {kSectionDrumKit, 25, GlobalPageLayerBase::kRowValueBar, "Send2"},
};
// The rows of a sample, from its first parameter (High 2, Low 13), in the order shown.
template <int Base>
constexpr GlobalRow kSampleRows[] = {
    {kSectionDrumKit, Base + 2, GlobalPageLayerBase::kRowValueBar, "Level"},
    {kSectionDrumKit, Base + 0, GlobalPageLayerBase::kRowCheckBox, "Start Offset"},
    {kSectionDrumKit, Base + 1, GlobalPageLayerBase::kRowCheckBox, "Reverse"},
    {kSectionDrumKit, Base + 3, GlobalPageLayerBase::kRowValueBar, "Transpose"},
    {kSectionDrumKit, Base + 4, GlobalPageLayerBase::kRowValueBar, "Tune"},
    {kSectionDrumKit, Base + 7, GlobalPageLayerBase::kRowValueBar, "Cutoff"},
    {kSectionDrumKit, Base + 8, GlobalPageLayerBase::kRowValueBar, "Resonance"},
    {kSectionDrumKit, Base + 5, GlobalPageLayerBase::kRowValueBar, "Attack"},
    {kSectionDrumKit, Base + 6, GlobalPageLayerBase::kRowValueBar, "Decay"},
};
constexpr int kHighSampleBase = 2, kLowSampleBase = 13;

constexpr CtlSpec kTitles[] = {
    {.kind = K::Label, .x = 16, .y = 104, .w = 70, .h = 13, .text = "Voice", .bold = true},
    {.kind = K::Label, .x = 202, .y = 104, .w = 70, .h = 13, .text = "High Sample", .bold = true},
    {.kind = K::Label, .x = 388, .y = 104, .w = 70, .h = 13, .text = "Low Sample", .bold = true},
};

std::string TwoDigits(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

}  // namespace

GlobalDrumKitLayer::GlobalDrumKitLayer(IRemoteSynth* synth)
    : GlobalPageLayerBase(synth, kSectionDrumKit, PageKit::GlobalPage::kDrumKit) {}

GlobalDrumKitLayer::~GlobalDrumKitLayer() {
  // The synth must not call into a page that is gone.
  if (IsCreated()) Destroy();
  LeaveMIDISink();
}

QEControlContainer* GlobalDrumKitLayer::AddHeaderStrip(int y, const char* title, int fieldId, int max) {
  QEControlContainer* panel = AddFillPanel(13, y, 543, 21, kPanelFill);
  PageKit::PageBuilder in = Builder().Inside(panel);
  in.Place(in.Create({.kind = K::Label, .x = 15, .y = 4, .w = 70, .h = 13, .text = title, .bold = true}), panel);
  CUfwControl* field = in.Create({.kind = K::EditText, .x = 96, .y = 4, .w = 40, .h = 13, .id = fieldId});
  in.Place(field, panel);
  if (field != nullptr) {
    field->SetMin(0, false);
    field->SetMax(max, false);
  }
  return panel;
}

void GlobalDrumKitLayer::BuildHeader() {
  PageKit::PageBuilder page = Builder();
  QEControlContainer* kitPanel = AddHeaderStrip(8, "Drum Kit", kKitField, kKits - 1);
  PageKit::PageBuilder kit = page.Inside(kitPanel);
  m_kitList = dynamic_cast<QEDropdownList*>(kit.Create({.kind = K::Dropdown, .x = 140, .y = 4, .style = 0, .id = kKitList}));
  kit.Place(m_kitList, kitPanel);
  FillKitList();

  QEControlContainer* keyPanel = AddHeaderStrip(64, "Key", kKeyField, kKeys - 1);
  PageKit::PageBuilder key = page.Inside(keyPanel);
  key.Place(key.Create({.kind = K::CheckBox, .x = 140, .y = 4, .id = kFollowSwitch}), keyPanel);
  // On: the key follows the notes played.
  key.Place(key.Create({.kind = K::Label, .x = 158, .y = 4, .w = 50, .h = 13, .text = "Follow"}), keyPanel);
  CUfwControl* assign = key.Create({.kind = K::CheckBox, .x = 217, .y = 4, .id = Row(kVoiceAssign)});
  key.Place(assign, keyPanel);
  BindIn(assign, kSectionDrumKit, kVoiceAssign);
  key.Place(key.Create({.kind = K::Label, .x = 235, .y = 4, .w = 35, .h = 13, .text = "Assign"}), keyPanel);
  key.Place(key.Create({.kind = K::Label, .x = 309, .y = 4, .w = 100, .h = 13, .text = "Velocity Switch L-H"}),
            keyPanel);
  CUfwControl* velocity = key.Create(
      {.kind = K::HorizontalBar, .x = 415, .y = 4, .w = 96, .id = Row(kVelocitySwitch), .min = 0, .max = 100});
  key.Place(velocity, keyPanel);
  BindIn(velocity, kSectionDrumKit, kVelocitySwitch);

  CBitmapCache* cache = CBitmapCache::Instance();
  auto* display = new QEKeySelector();
  if (cache == nullptr || !display->Create(23, 33, cache->GetBitmap("Image_Keyboard"),
                                           cache->GetBitmap("Image_RedArrow_Down"), m_background, 23, 33, kKeyDisplay)) {
    delete display;
    display = nullptr;
  }
  page.Place(display);
}

bool GlobalDrumKitLayer::BuildLayers() {
  m_kitRequested = false;
  {
    std::lock_guard<std::mutex> hold(m_keyLock);
    m_keys.clear();
  }
  BuildHeader();
  if (auto* kits = dynamic_cast<IGlobalArraySection*>(ResolveSection(kSectionDrumKit, kHighSample)))
    kits->Select(0, 0);
  PageKit::PageBuilder page = Builder();
  page.AddAll(kTitles);
  BuildRows(kVoiceRows, 18, 129);
  CUfwControl* high = page.Create({.kind = K::SoundSelector, .x = 204, .y = 129, .style = kDrumSampleBrowser,
                                   .id = Row(kHighSample), .size = 0});
  page.Place(high);
  BindIn(high, kSectionDrumKit, kHighSample);
  BuildRows(kSampleRows<kHighSampleBase>, 204, 166);
  CUfwControl* low = page.Create({.kind = K::SoundSelector, .x = 390, .y = 129, .style = kDrumSampleBrowser,
                                  .id = Row(kLowSample), .size = 0});
  page.Place(low);
  BindIn(low, kSectionDrumKit, kLowSample);
  BuildRows(kSampleRows<kLowSampleBase>, 390, 166);
  SelectKey(0);
  if (m_synth != nullptr && !m_midiSink) m_midiSink = m_synth->AddMIDISink(this);
  return GlobalPageLayerBase::BuildLayers();
}

bool GlobalDrumKitLayer::TearDownLayers() {
  LeaveMIDISink();
  m_kitList = nullptr;
  return GlobalPageLayerBase::TearDownLayers();
}

void GlobalDrumKitLayer::LeaveMIDISink() {
  if (m_midiSink && m_synth != nullptr) m_synth->RemoveMIDISink(this);
  m_midiSink = false;
}

void GlobalDrumKitLayer::FillKitList() {
  if (m_kitList == nullptr) return;
  const int shown = m_kitList->GetValue();
  m_kitList->ClearItems();
  for (int kit = 0; kit < kKits; ++kit) m_kitList->AddItemText(GetDrumKitName(m_synth, kit).c_str(), false);
  m_kitList->SetValue(std::clamp(shown, 0, kKits - 1), true);
}

void GlobalDrumKitLayer::SelectDrumKit(int kit) {
  kit = std::clamp(kit, 0, kKits - 1);
  if (auto* kits = dynamic_cast<IGlobalArraySection*>(ResolveSection(kSectionDrumKit, kHighSample)))
    kits->Select(kit, m_key);
  UpdateKitControls();
}

void GlobalDrumKitLayer::UpdateKitControls() {
  auto* kits = dynamic_cast<IGlobalArraySection*>(ResolveSection(kSectionDrumKit, kHighSample));
  if (kits != nullptr) m_kit = kits->GetSelection().item;
  if (CUfwControl* field = Control(kKitField)) {
    field->SetValue(m_kit, false);
    ShowText(field, TwoDigits(m_kit));
  }
  if (m_kitList != nullptr) m_kitList->SetValue(m_kit, true);
  for (int i = 0; i < GetControlCount(); ++i) {
    CUfwControl* control = GetControl(i);
    if (kits != nullptr && FindBinding(control).section == kits) RefreshControl(control, true);
  }
}

void GlobalDrumKitLayer::SelectKey(int key) {
  m_key = std::clamp(key, 0, kKeys - 1);
  if (CUfwControl* field = Control(kKeyField)) {
    field->SetValue(m_key, false);
    ShowText(field, PageKit::NoteName(m_key));
  }
  if (CUfwControl* display = Control(kKeyDisplay)) display->SetValue(m_key, true);
  auto* kits = dynamic_cast<IGlobalArraySection*>(ResolveSection(kSectionDrumKit, kHighSample));
  if (kits == nullptr) return;
  kits->Select(m_kit, m_key);
  for (int i = 0; i < GetControlCount(); ++i) {
    CUfwControl* control = GetControl(i);
    const ParamBinding binding = FindBinding(control);
    if (binding.section != kits) continue;
    RebindControl(control, kSectionDrumKit, m_key * 256 + (binding.id & 0xFF));
    RefreshControl(control, true);
  }
}

void GlobalDrumKitLayer::PostKey(int key) {
  std::lock_guard<std::mutex> hold(m_keyLock);
  m_keys.push_back(std::clamp(key, 0, kKeys - 1));
}

void GlobalDrumKitLayer::OnIdle(int elapsedMs) {
  if (m_kitRequested) {
    m_kitRequested = false;
    SelectDrumKit(m_requestedKit);
  }
  int key = -1;
  {
    std::lock_guard<std::mutex> hold(m_keyLock);
    if (!m_keys.empty()) key = m_keys.back();
    m_keys.clear();
  }
  if (key != -1) SelectKey(key);
  GlobalPageLayerBase::OnIdle(elapsedMs);
}

bool GlobalDrumKitLayer::Show(bool now) {
  const bool shown = GlobalPageLayerBase::Show(now);
  m_shown = true;
  m_requestedKit = GetParamValue(kSectionProgEdit, kOscMode) == kDrums
                       ? GetParamValue(kSectionProgEdit, kProgramHighSample)
                       : 0;
  m_kitRequested = true;
  return shown;
}

bool GlobalDrumKitLayer::Hide(bool now) {
  m_shown = false;
  return GlobalPageLayerBase::Hide(now);
}

void GlobalDrumKitLayer::OnControlValueChanged(CUfwControl* control, int value) {
  switch (control != nullptr ? control->GetId() : -1) {
    case kKitField:
    case kKitList:
      m_requestedKit = value;
      m_kitRequested = true;
      return;
    case kKeyField: PostKey(value); return;
    case kFollowSwitch:
      if ((static_cast<uint32_t>(value) & kPressBit) != 0) {
        m_follow = control->GetValue() == 0;
        control->SetValue(m_follow ? 1 : 0, true);
      }
      return;
    default: GlobalPageLayerBase::OnControlValueChanged(control, value);
  }
}

void GlobalDrumKitLayer::OnControlTextChanged(CUfwControl* control, const void* payload) {
  int number = 0;
  int32_t key = 0;
  const int id = control != nullptr ? control->GetId() : -1;
  const char* text = static_cast<const char*>(payload);
  if (id == kKitField && PageKit::ParseTypedNumber(text, &number)) {
    m_requestedKit = number;
    m_kitRequested = true;
  } else if (id == kKeyField && ReadTypedNote(text, &key)) {
    PostKey(key);
  } else if (id == kKitField) {
    UpdateKitControls();  // unreadable: the field shows the kit it had
  } else if (id == kKeyField) {
    PostKey(m_key);
  }
  GlobalPageLayerBase::OnControlTextChanged(control, payload);
}

void GlobalDrumKitLayer::HandleSectionChanged(ISection* section) {
  FillKitList();
  UpdateKitControls();
  GlobalPageLayerBase::HandleSectionChanged(section);
}

void GlobalDrumKitLayer::NoteOn(uint8_t status, uint8_t note) {
  if ((status & 0xF0) != 0x90 || !m_shown || !m_follow) return;
  PostKey(note);
}

void GlobalDrumKitLayer::ReceiveMIDI(uint8_t status, uint8_t data1, uint8_t) { NoteOn(status, data1); }

void GlobalDrumKitLayer::OnMIDIMessage(IRemoteSynth*, const uint8_t* bytes, unsigned length) {
  if (bytes != nullptr && length >= 2) NoteOn(bytes[0], bytes[1]);
}
