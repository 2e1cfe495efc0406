#include "synth/params/DisplayHelpers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "synth/params/Accessors.h"
#include "synth/image/Banks.h"
#include "synth/sections/ISection.h"
#include "synth/params/StringConverters.h"

namespace Q27Q0 {

namespace {

constexpr int kNone = 255;

const char kNoSwitchText[] = "-----";

// The edit section of a sound mode: combination edit, program edit or the multi.
ISection* EditSectionOf(IRemoteSynth* synth, int mode) {
  switch (mode) {
    case kSoundCombi: return synth->GetSoundSection(kModeCombiEdit);
    case kSoundProgram: return synth->GetSoundSection(kModeProgramEdit);
    case kSoundMulti: return synth->GetSoundSection(kModeMulti);
    default: return nullptr;
  }
}

ParamId KnobAssignId(int mode, int knob) { return (mode == kSoundCombi ? 0x0A : mode == kSoundProgram ? 0x12 : 0x09) + knob; }
ParamId SwitchAssignId(int mode, int sw) { return (mode == kSoundCombi ? 0x04 : mode == kSoundProgram ? 0x0C : 0x03) + sw; }

ISound* StoredSound(IRemoteSynth* synth, int mode, int bank, int number) {
  if (synth == nullptr || bank == kNone || number == kNone) return nullptr;
  IBankList* list = synth->GetBankList(mode);
  IBank* b = list ? list->GetBank(bank) : nullptr;
  return b ? b->GetSound(number) : nullptr;
}

// A stored sound's field read through the row its edit section has for id.
bool ReadStoredField(IRemoteSynth* synth, int mode, int bank, int number, ParamId id, ParamDef* row, int32_t* value) {
  ISound* sound = StoredSound(synth, mode, bank, number);
  ISection* edit = synth ? EditSectionOf(synth, mode) : nullptr;
  if (sound == nullptr || edit == nullptr || !edit->GetParamInfoById(id, row)) return false;
  const IAccessorI* acc = NumericAccessor(row->accessor);
  if (acc == nullptr || row->offset < 0 || row->offset >= sound->GetSize()) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(sound->GetSize()));
  sound->Read(bytes.data(), 0, sound->GetSize());
  *value = acc->Get(bytes.data(), row->offset);
  return true;
}

const char* const kControllerNames[29] = {"Off",    "KMod1",   "KMod2",  "KMod3",  "KMod4",   "MstVol",
                                          "PortTm", "Volume",  "Ifx Pan", "Pan",   "Exp",     "FxCtrl1",
                                          "FxCtrl2", "Cutoff", "Reso",   "FEG int", "Attack", "Decay",
                                          "Sust",   "Rels",    "LfoSpd", "LfoDep", "LfoDly",  "SW1",
                                          "SW2",    "FootSW",  "CC#83",  "Send1",  "Send2"};

int DisplayNumber(IRemoteSynth* synth, int mode, int bank, int number) {
  return IsGMBank(synth, mode, bank) ? number + 1 : number;
}

std::string PortName(const std::vector<MIDIPortDesc>& ports, int index) {
  return index >= 0 && index < int(ports.size()) ? ports[size_t(index)].name : std::string();
}

}  // namespace

int GetCurrentCategory(IRemoteSynth* synth, int mode) {
  if (synth == nullptr) return 0;
  ISection* edit = mode == kSoundCombi || mode == kSoundProgram ? EditSectionOf(synth, mode) : nullptr;
  return edit ? edit->GetValue(kCategoryParam) : -1;
}

bool SetCurrentCategory(IRemoteSynth* synth, int mode, int value) {
  if (synth == nullptr) return false;
  if (ISection* edit = mode == kSoundCombi || mode == kSoundProgram ? EditSectionOf(synth, mode) : nullptr) edit->SetValue(kCategoryParam, value);
  return true;
}

int GetStoredCategory(IRemoteSynth* synth, int mode, int bank, int number) {
  ISound* sound = StoredSound(synth, mode, bank, number);
  if (sound == nullptr) return -1;
  if (mode != kSoundCombi && mode != kSoundProgram) return kNone;
  uint8_t byte = 0;
  if (sound->Read(&byte, mode == kSoundCombi ? 118 : 110, 1) != 1) return -1;
  return mode == kSoundCombi ? (byte & 0x0F) : byte;
}

int MapBankIndex(int index) { return index; }

int GetBankCount(IRemoteSynth* synth, int mode) {
  IBankList* list = synth && mode >= kModeCombiPlay && mode <= kModeMulti ? synth->GetBankList(mode) : nullptr;
  return list ? list->GetCount() : 0;
}

ParamId GetTempoParam(IRemoteSynth* synth, ISection** section) {
  if (section) *section = nullptr;
  if (synth == nullptr) return -1;
  const uint8_t mode = synth->GetMode();
  ParamId id = -1;
  switch (mode) {
    case kModeCombiPlay: id = 0x0800; break;
    case kModeCombiEdit: id = 0x0900; break;
    case kModeProgramPlay: id = 0x0100; break;
    case kModeProgramEdit: id = 0x1C00; break;
    case kModeMulti: id = 0x2200; break;
    case kModeGlobal: id = 0x7C13; break;
    default: return -1;
  }
  if (section) *section = mode == kModeGlobal ? synth->GetGlobalSection() : synth->GetSoundSection(mode);
  return id;
}

int GetTempo(IRemoteSynth* synth) {
  ISection* section = nullptr;
  const ParamId id = GetTempoParam(synth, &section);
  return id < 0 || section == nullptr ? -1 : section->GetValue(id);
}

void SetTempo(IRemoteSynth* synth, int tempo) {
  ISection* section = nullptr;
  const ParamId id = GetTempoParam(synth, &section);
  if (id < 0 || section == nullptr) return;
  section->SetValue(id, tempo < 40 ? 40 : tempo > 240 ? 240 : tempo);
}

bool IsHardwareStatusSet(IRemoteSynth* synth) {
  if (synth == nullptr) return false;
  uint8_t state[3];
  synth->GetHardwareState(state);
  return state[2] == 1 || state[2] == 2;
}

int GetKnobAssign(IRemoteSynth* synth, int mode, int knob) {
  ISection* edit = synth && knob >= 0 && knob < 4 ? EditSectionOf(synth, mode) : nullptr;
  return edit ? edit->GetValue(KnobAssignId(mode, knob)) : -1;
}

int GetStoredKnobAssign(IRemoteSynth* synth, int mode, int bank, int number, int knob) {
  if (knob < 0 || knob >= 4) return -1;
  ParamDef row;
  int32_t value = 0;
  if (!ReadStoredField(synth, mode, bank, number, KnobAssignId(mode, knob), &row, &value)) return -1;
  return value;
}

std::string GetStoredSwitchAssignText(IRemoteSynth* synth, int mode, int bank, int number, int sw) {
  if (sw < 0 || sw > 1) return kNoSwitchText;
  ParamDef row;
  int32_t value = 0;
  if (!ReadStoredField(synth, mode, bank, number, SwitchAssignId(mode, sw), &row, &value) || row.converter == nullptr)
    return kNoSwitchText;
  return std::string(row.converter->ToText(value).Full());
}

ParamId CategoryNameParam(int mode, int category) {
  if ((mode != kSoundCombi && mode != kSoundProgram) || category < 0 || category >= kCategoryCount) return -1;
  return (mode == kSoundCombi ? kCombiCategoryNames : kProgramCategoryNames) + category;
}

int CategoryNamedBy(int mode, ParamId id) {
  const ParamId first = CategoryNameParam(mode, 0);
  return first != -1 && id >= first && id < first + kCategoryCount ? static_cast<int>(id - first) : -1;
}

bool GetCategoryName(IRemoteSynth* synth, std::string* out, int mode, int category, bool trim) {
  if (out) *out = "-----";
  if (synth == nullptr || out == nullptr || (mode != kSoundCombi && mode != kSoundProgram)) return false;
  if (category < 0) return true;
  std::string text(synth->GetGlobalSection()->GetValueText(CategoryNameParam(mode, category)).Full());
  text = text.substr(0, text.find('\0'));
  if (trim) {
    const size_t last = text.find_last_not_of(' ');
    if (last != std::string::npos) text.erase(last + 1);
  }
  *out = text;
  return true;
}

std::string GetBankName(IRemoteSynth* synth, int mode, int bank) {
  IBankList* list = synth ? synth->GetBankList(mode) : nullptr;
  IBank* b = list ? list->GetBank(bank) : nullptr;
  return b ? b->GetName() : "-";
}

std::string GetSoundName(IRemoteSynth* synth, int mode, int bank, int number) {
  ISound* sound = StoredSound(synth, mode, bank, number);
  return sound ? sound->GetName() : std::string(15, '-');
}

std::string GetDrumKitName(IRemoteSynth* synth, int kit) {
  IGlobalArraySection* kits = synth ? synth->GetDrumKitSection() : nullptr;
  IBank* bank = kits && kit >= 0 && kit < 40 ? kits->GetBank() : nullptr;
  ISound* sound = bank ? bank->GetSound(kit) : nullptr;
  return sound ? sound->GetName() : std::string();
}

bool IsGMBank(IRemoteSynth* synth, int mode, int bank) {
  if (synth == nullptr || mode != kSoundProgram) return false;

  IBankList* list = synth->GetBankList(mode);
  IBank* b = list ? list->GetBank(bank) : nullptr;
  return b != nullptr && IsGMBankName(b->GetName());
}

int ParseSoundNumber(IRemoteSynth* synth, int mode, int bank, const char* text) {
  if (text == nullptr || *text < '0' || *text > '9') return -1;
  const long n = std::strtol(text, nullptr, 10);
  if (n > 100000) return -1;
  return IsGMBank(synth, mode, bank) ? int(n) - 1 : int(n);
}

std::string FormatSoundNumber(IRemoteSynth* synth, int mode, int bank, int number) {
  if (number == kNone) return "---";
  char text[16];
  std::snprintf(text, sizeof text, "%03d", DisplayNumber(synth, mode, bank, number));
  return text;
}

std::string FormatSoundId(IRemoteSynth* synth, int mode, int bank, int number) {
  const std::string name = GetBankName(synth, mode, bank);
  return name.substr(0, 1) + FormatSoundNumber(synth, mode, bank, number);
}

std::string GetControllerName(int value) {
  if (value < 0) return "---";
  if (value < 29) return kControllerNames[value];
  char text[16];
  std::snprintf(text, sizeof text, "CC#%02d", value - 29);
  return text;
}

int GetMIDIInPortCount(IRemoteSynth* synth) { return synth ? int(synth->GetMIDIInPorts().size()) : 0; }
int GetMIDIOutPortCount(IRemoteSynth* synth) { return synth ? int(synth->GetMIDIOutPorts().size()) : 0; }
std::string GetMIDIInPortName(IRemoteSynth* synth, int index) {
  return synth ? PortName(synth->GetMIDIInPorts(), index) : std::string();
}
std::string GetMIDIOutPortName(IRemoteSynth* synth, int index) {
  return synth ? PortName(synth->GetMIDIOutPorts(), index) : std::string();
}

}  // namespace Q27Q0
