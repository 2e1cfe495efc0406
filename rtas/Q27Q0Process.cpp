#include "rtas/Q27Q0Process.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "rtas/ControlValue.h"
#include "rtas/DebugPrint.h"
#include "rtas/ModuleStrings.h"
#include "rtas/PluginControl_QEditor.h"
#include "rtas/Q27Q0View.h"
#include "rtas/kit/HostLibraries.h"
#include "rtas/kit/MidiPackets.h"

namespace {

constexpr uint16_t kAllChannels = 0xFFFF;
constexpr size_t kScratchFrames = 32;

// What the module tells the plug-in it can do; compared exactly.
constexpr const char* kHostCanDo[] = {"Q27Q0",           "sendVstEvents",      "sendVstMidiEvent",
                                      "sendVstTimeInfo", "receiveVstEvents", "receiveVstMidiEvent"};

bool CopyModuleString(char* text, int id) {
  if (!text) return false;
  std::snprintf(text, kVstMaxVendorStrLen, "%s", LoadModuleString(id).c_str());
  return true;
}

uint32_t SessionChunkId() { return FourCharCode(LoadModuleString(kIdsEffectTypeId)); }

}  // namespace

rtk::CEffectProcessRTAS* CreateQ27Q0Process() { return new CQ27Q0Process(); }

CQ27Q0Process::CQ27Q0Process() {
  DebugPrint("CQ27Q0Process: construction\n");
  DefineChunk(SessionChunkId(), LoadModuleString(kIdsChunkName));
  EnableMidiInput(kAllChannels);
}

CQ27Q0Process::~CQ27Q0Process() {
  // The editor and the MIDI node go before the plug-in does, whatever the host left open.
  CloseEditor();
  if (midiLoggedIn_) MidiLogOut();
  if (HasPlugIn()) module_.MainsChanged(false);
  module_.Close();
  DebugPrint("CQ27Q0Process: destruction\n");
}

// --- Set-up ---

void CQ27Q0Process::EffectInit() {
  DebugPrint("CQ27Q0Process: EffectInit\n");
  const std::string path = GetVstLibraryPath();
  if (path.empty()) return;
  const audioMasterCallback callback = GetCallback();
  if (!callback ||
      !module_.Load(callback, path.c_str(), "main", static_cast<float>(HostSampleRate()), kBlockSize)) {
    const std::string text = "Failed to activate this VST module\n\n" + LoadModuleString(kIdsChunkName);
    rtk::ShowSystemModalMessage("", text.c_str());
    return;
  }
  CreateControls();
  SetUpChannels();
  module_.MainsChanged(true);
}

void CQ27Q0Process::CreateControls() {
  const AEffect* effect = module_.GetEffect();
  const int count = std::max(effect->numParams, 0);
  parameterToControl_.assign(static_cast<size_t>(count), 0);
  controlToParameter_.assign(1, -1);
  caches_ = std::make_unique<ControlCache[]>(static_cast<size_t>(count) + 1);
  uint32_t id = kFirstControlId;
  for (int i = 0; i < count; ++i) {
    if (module_.Dispatch(effCanBeAutomated, i) == 0) continue;
    const std::string name = module_.GetParamName(i);
    if (name.empty()) continue;
    const double value = effect->getParameter ? effect->getParameter(const_cast<AEffect*>(effect), i) : 0.0;
    AddControl(std::make_unique<CPluginControl_QEditor>(module_, i, id, name + "\n" + name.substr(0, 4), value));
    const auto control = static_cast<int32_t>(id - kControlIdBase);
    parameterToControl_[static_cast<size_t>(i)] = control;
    controlToParameter_.push_back(i);
    caches_[static_cast<size_t>(control)].control = ToControlValue(value);
    caches_[static_cast<size_t>(control)].plugIn = ToControlValue(value);
    ++id;
  }
}

void CQ27Q0Process::SetUpChannels() {
  const AEffect* effect = module_.GetEffect();
  const int plugInInputs = std::max(effect->numInputs, 0), plugInOutputs = std::max(effect->numOutputs, 0);
  const int hostInputs = HostInputCount(), hostOutputs = HostOutputCount();
  inputScratch_.assign(static_cast<size_t>(std::max(plugInInputs, hostInputs)), std::vector<float>(kScratchFrames));
  outputScratch_.assign(static_cast<size_t>(std::max(plugInOutputs, hostOutputs)), std::vector<float>(kScratchFrames));
  inputs_.clear();
  outputs_.clear();
  for (auto& b : inputScratch_) inputs_.push_back(b.data());
  for (auto& b : outputScratch_) outputs_.push_back(b.data());
  for (int k = 0; k < plugInInputs; ++k) module_.Dispatch(effConnectInput, k, k < hostInputs ? 1 : 0);
  for (int k = 0; k < plugInOutputs; ++k) module_.Dispatch(effConnectOutput, k, 1);
}

// --- Audio thread ---

void CQ27Q0Process::GrowScratch(int32_t frames) {
  // Hosts may render longer blocks than the plug-in was told; what stands in for a
  // missing host buffer must hold the whole block.
  const auto need = static_cast<size_t>(frames);
  if (!inputScratch_.empty() && inputScratch_.front().size() >= need) return;
  if (!outputScratch_.empty() && outputScratch_.front().size() >= need) return;
  for (auto& b : inputScratch_) b.resize(need);
  for (auto& b : outputScratch_) b.resize(need);
}

void CQ27Q0Process::RenderAudio(float* const* inputs, int32_t inputCount, float* const* outputs, int32_t outputCount,
                                int32_t frames) {
  if (!firstBlockRendered_) DebugPrint("CQ27Q0Process: RenderAudio\n");
  const double now = GetSystemNanoSeconds();
  if (!firstBlockRendered_) {
    referenceNanoSeconds_ = now;
    blockNanoSeconds_.store(0.0);
    firstBlockRendered_ = true;
  } else {
    blockNanoSeconds_.store(now - referenceNanoSeconds_);
  }
  if (!HasPlugIn()) {
    // Nothing renders: the host's buffers would otherwise replay what they last held.
    for (int32_t k = 0; k < outputCount; ++k)
      if (outputs[k] && frames > 0) std::fill_n(outputs[k], frames, 0.0f);
    return;
  }

  rtk::ForEachMidiPacket(MidiPackets(), MidiPacketCount(), [this](uint32_t time, const uint8_t* bytes, size_t n) {
    packetDeltaFrames_ = static_cast<int32_t>(std::min<uint32_t>(time, std::numeric_limits<int32_t>::max()));
    Parse(bytes, n);
  });

  const auto fromHost = [](std::vector<float*>& array, float* const* host, int32_t count) {
    for (int32_t k = 0; k < count && static_cast<size_t>(k) < array.size(); ++k)
      if (host[k]) array[static_cast<size_t>(k)] = host[k];
  };
  GrowScratch(frames);
  for (size_t i = 0; i < inputScratch_.size(); ++i) inputs_[i] = inputScratch_[i].data();
  for (size_t i = 0; i < outputScratch_.size(); ++i) outputs_[i] = outputScratch_[i].data();
  fromHost(inputs_, inputs, inputCount);
  fromHost(outputs_, outputs, outputCount);

  AEffect* effect = module_.GetEffect();
  if (effect->processReplacing) effect->processReplacing(effect, inputs_.data(), outputs_.data(), frames);
}

bool CQ27Q0Process::SendEvent(const uint8_t* message, int length) {
  return module_.SendMidiEvent(packetDeltaFrames_, message, length) != 0;
}

bool CQ27Q0Process::OnRealTime(const uint8_t* message) { return SendEvent(message, 1); }
bool CQ27Q0Process::OnNoteOff(const uint8_t* message) { return SendEvent(message, 3); }
bool CQ27Q0Process::OnNoteOn(const uint8_t* message) { return SendEvent(message, 3); }
bool CQ27Q0Process::OnPolyPressure(const uint8_t* message) { return SendEvent(message, 3); }
bool CQ27Q0Process::OnControlChange(const uint8_t* message) { return SendEvent(message, 3); }
bool CQ27Q0Process::OnProgramChange(const uint8_t* message) { return SendEvent(message, 2); }
bool CQ27Q0Process::OnChannelPressure(const uint8_t* message) { return SendEvent(message, 2); }
bool CQ27Q0Process::OnPitchBend(const uint8_t* message) { return SendEvent(message, 3); }
bool CQ27Q0Process::OnSysEx(const uint8_t* message, size_t length) {
  return module_.SendSysexEvent(packetDeltaFrames_, reinterpret_cast<const char*>(message),
                                static_cast<int>(length)) != 0;
}

// --- MIDI node, idle, view ---

void CQ27Q0Process::MidiLogIn() {
  DebugPrint("CQ27Q0Process: MIDILogIn\n");
  if (RegisterMidiNode(Context())) midiLoggedIn_ = true;
}

void CQ27Q0Process::MidiLogOut() {
  if (!midiLoggedIn_) return;
  UnregisterMidiNode(Context());
  midiLoggedIn_ = false;
  DebugPrint("CQ27Q0Process: MIDILogOut\n");
}

void CQ27Q0Process::Idle() {
  if (inIdle_) return;
  inIdle_ = true;
  CEffectProcessRTAS::Idle();
  if (HasViewPort()) module_.EditIdle();
  inIdle_ = false;
}

rtk::Rect CQ27Q0Process::GetViewRect() {
  ERect* rect = nullptr;
  module_.Dispatch(effEditGetRect, 0, 0, &rect);
  if (!rect) return rtk::Rect{};
  return rtk::Rect{rect->top, rect->left, rect->bottom, rect->right};
}

rtk::IView* CQ27Q0Process::CreateView() {
  const rtk::Rect rect = GetViewRect();
  const auto width = static_cast<int16_t>(rect.right - rect.left);
  const auto height = static_cast<int16_t>(rect.bottom - rect.top);
  try {
    return new CQ27Q0View(rtk::Rect{0, 0, height, width}, childWindow_);
  } catch (...) {
    return nullptr;
  }
}

void CQ27Q0Process::SetViewPort(const rtk::ViewPort* port) {
  CEffectProcessRTAS::SetViewPort(port);
  if (!port) {
    CloseEditor();
    return;
  }
  int32_t offsetX = 0, offsetY = 0;
  rtk::GetPortOffset(*port, &offsetX, &offsetY);
  const rtk::Rect rect = GetViewRect();
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (childWindow_.GetHwnd() != 0) {
    childWindow_.Move(-offsetX, -offsetY, width, height);
    return;
  }
  childWindow_.SetConnection(port->connection);
  if (!childWindow_.Create(rtk::GetPortWindow(*port), -offsetX, -offsetY, width, height)) {
    DebugPrint("failed to create the VST editor window\n");
    return;
  }
  const uintptr_t parent = childWindow_.GetHwnd();
  if (module_.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent)) == 0) {
    DebugPrint("failed to open the VST editor\n");
    return;
  }
  editorOpen_ = true;
}

void CQ27Q0Process::CloseEditor() {
  if (editorOpen_) module_.EditClose();
  editorOpen_ = false;
  childWindow_.Destroy();
}

// --- Controls ---

int CQ27Q0Process::ParameterOf(int32_t control) const {
  return control > 0 && static_cast<size_t>(control) < controlToParameter_.size()
             ? controlToParameter_[static_cast<size_t>(control)]
             : -1;
}

int32_t CQ27Q0Process::ControlOf(VstInt32 parameter) const {
  return parameter >= 0 && static_cast<size_t>(parameter) < parameterToControl_.size()
             ? parameterToControl_[static_cast<size_t>(parameter)]
             : 0;
}

namespace {
float GetParameter(const CVstPlugInModule& module, int parameter) {
  AEffect* effect = module.GetEffect();
  return effect && effect->getParameter ? effect->getParameter(effect, parameter) : 0.0f;
}
}  // namespace

int32_t CQ27Q0Process::GetControlValue(int32_t control) {
  const int parameter = ParameterOf(control);
  return parameter < 0 ? 0 : ToControlValue(GetParameter(module_, parameter));
}

void CQ27Q0Process::UpdateControlValue(int32_t control) {
  const int parameter = ParameterOf(control);
  if (parameter < 0) return;
  ControlCache& cache = caches_[static_cast<size_t>(control)];
  const int32_t value = CEffectProcessRTAS::GetControlValue(control);
  cache.control = value;
  const auto x = static_cast<float>(FromControlValue(value));
  AEffect* effect = module_.GetEffect();
  if (x != GetParameter(module_, parameter) && effect->setParameter) effect->setParameter(effect, parameter, x);
  cache.plugIn = ToControlValue(GetParameter(module_, parameter));
}

void CQ27Q0Process::IncrementControlValue(int32_t control, int32_t delta) {
  const int parameter = ParameterOf(control);
  if (parameter < 0) return;
  const ControlCache& cache = caches_[static_cast<size_t>(control)];
  int32_t current = ToControlValue(GetParameter(module_, parameter));
  // Unchanged since the host last set it: the host's own value, free of rounding.
  if (current == cache.plugIn) current = cache.control;
  const int64_t sum = std::clamp<int64_t>(static_cast<int64_t>(current) + delta, std::numeric_limits<int32_t>::min(),
                                          std::numeric_limits<int32_t>::max());
  SetControlValueThroughKit(control, static_cast<int32_t>(sum));
}

void CQ27Q0Process::SyncControlsFromPlugIn() {
  for (size_t control = 1; control < controlToParameter_.size(); ++control)
    ChangeControlValue(static_cast<int32_t>(control),
                       ToControlValue(GetParameter(module_, controlToParameter_[control])));
}

int32_t CQ27Q0Process::GetPageCount(uint32_t tableType, int32_t rows) {
  if (rows == -1) return -1;
  if (tableType == rtk::kPageTableMackie && rows == 8) rows = 4;
  if (rows <= 0) return 0;
  return (ControlCount() + rows - 1) / rows;
}

int32_t CQ27Q0Process::GetPageControl(uint32_t tableType, int32_t rows, int32_t page, int32_t position) {
  if (rows == -1) return -1;
  if (tableType == rtk::kPageTableMackie && rows == 8) return position < 4 ? 0 : page * 4 + (position - 4) + 1;
  return page * rows + position + 1;
}

// --- Session chunk ---

void CQ27Q0Process::CopyPlugInChunk() {
  chunkBytes_.clear();
  chunkCopied_ = true;
  if (!HasPlugIn()) return;
  void* data = nullptr;
  const VstIntPtr length = module_.Dispatch(effGetChunk, 0, 0, &data);
  constexpr VstIntPtr kMaxLength = std::numeric_limits<int32_t>::max() - rtk::kChunkHeaderSize;
  if (data && length > 0 && length <= kMaxLength)
    chunkBytes_.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
}

int32_t CQ27Q0Process::GetChunkSize(uint32_t id) {
  if (id != SessionChunkId()) return CEffectProcessRTAS::GetChunkSize(id);
  DebugPrint("CQ27Q0Process: GetChunkSize()\n");
  // The bytes are kept: the plug-in's state may change before the host asks for them.
  CopyPlugInChunk();
  return static_cast<int32_t>(rtk::kChunkHeaderSize + chunkBytes_.size());
}

bool CQ27Q0Process::GetChunk(uint32_t id, uint8_t* buffer, int32_t size) {
  if (id != SessionChunkId()) return CEffectProcessRTAS::GetChunk(id, buffer, size);
  DebugPrint("CQ27Q0Process: GetChunk()\n");
  if (!buffer || size < static_cast<int32_t>(rtk::kChunkHeaderSize)) return false;
  // A host that did not ask the size first gets the plug-in's state of now.
  if (!chunkCopied_) CopyPlugInChunk();
  const size_t length = std::min(chunkBytes_.size(), static_cast<size_t>(size) - rtk::kChunkHeaderSize);
  std::memset(buffer, 0, rtk::kChunkHeaderSize);
  const auto total = static_cast<uint32_t>(rtk::kChunkHeaderSize + length);
  std::memcpy(buffer, &total, sizeof total);
  if (length > 0) std::memcpy(buffer + rtk::kChunkHeaderSize, chunkBytes_.data(), length);
  chunkBytes_.clear();
  chunkBytes_.shrink_to_fit();
  chunkCopied_ = false;
  return true;
}

bool CQ27Q0Process::SetChunk(uint32_t id, const uint8_t* data, int32_t size) {
  if (id != SessionChunkId()) return CEffectProcessRTAS::SetChunk(id, data, size);
  const int32_t length = size > static_cast<int32_t>(rtk::kChunkHeaderSize)
                             ? size - static_cast<int32_t>(rtk::kChunkHeaderSize)
                             : 0;
  DebugPrint("CQ27Q0Process: SetChunk(%u)\n", static_cast<unsigned>(length));
  if (data && length > 0)
    module_.Dispatch(effSetChunk, 0, length, const_cast<uint8_t*>(data + rtk::kChunkHeaderSize));
  SyncControlsFromPlugIn();
  return true;
}

// --- The host's answers ---

void CQ27Q0Process::OnAudioMasterAutomate(AEffect*, VstInt32 index, float opt) {
  if (const int32_t control = ControlOf(index)) ChangeControlValue(control, ToControlValue(opt));
}

void CQ27Q0Process::OnAudioMasterIdle(AEffect*) { Idle(); }

VstTimeInfo* CQ27Q0Process::OnAudioMasterGetTime(AEffect*, VstIntPtr wantedFlags) {
  // Each asking thread reads its own copy.
  thread_local VstTimeInfo info;
  info = VstTimeInfo{};
  info.samplePos = static_cast<double>(BlockSamplePosition());
  info.sampleRate = HostSampleRate();
  if (wantedFlags & kVstNanosValid) {
    info.nanoSeconds = blockNanoSeconds_.load();
    info.flags |= kVstNanosValid;
  }
  double tempo = 120.0;
  int32_t numerator = 1, denominator = 1;
  if (Host() && Host()->TempoAndMeter(&tempo, &numerator, &denominator)) {
    if (wantedFlags & kVstTempoValid) {
      info.tempo = tempo;
      info.flags |= kVstTempoValid;
    }
    if (wantedFlags & kVstTimeSigValid) {
      info.timeSigNumerator = numerator;
      info.timeSigDenominator = denominator;
      info.flags |= kVstTimeSigValid;
    }
  }
  return &info;
}

void CQ27Q0Process::OnAudioMasterGetSampleRate(AEffect*) { module_.SetSampleRate(static_cast<float>(HostSampleRate())); }
void CQ27Q0Process::OnAudioMasterGetBlockSize(AEffect*) { module_.SetBlockSize(kBlockSize); }
VstIntPtr CQ27Q0Process::OnAudioMasterWillReplaceOrAccumulate(AEffect*) { return 1; }

bool CQ27Q0Process::OnAudioMasterGetVendorString(AEffect*, char* text) { return CopyModuleString(text, kIdsVendor); }
bool CQ27Q0Process::OnAudioMasterGetProductString(AEffect*, char* text) { return CopyModuleString(text, kIdsProduct); }

VstIntPtr CQ27Q0Process::OnAudioMasterGetVendorVersion(AEffect*) {
  return static_cast<VstIntPtr>(std::strtol(LoadModuleString(kIdsVendorVersion).c_str(), nullptr, 0));
}

bool CQ27Q0Process::OnAudioMasterCanDo(AEffect*, const char* text) {
  if (!text || !*text) return false;
  for (const char* can : kHostCanDo)
    if (std::strcmp(text, can) == 0) return true;
  return false;
}

bool CQ27Q0Process::OnAudioMasterUpdateDisplay(AEffect*) {
  SyncControlsFromPlugIn();
  return false;
}

bool CQ27Q0Process::OnAudioMasterBeginEdit(AEffect*, VstInt32 index) {
  const int32_t control = ControlOf(index);
  return control != 0 && TouchControl(control, true);
}

bool CQ27Q0Process::OnAudioMasterEndEdit(AEffect*, VstInt32 index) {
  const int32_t control = ControlOf(index);
  return control != 0 && TouchControl(control, false);
}
