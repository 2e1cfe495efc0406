#include "rtas/kit/PlugInKit.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <cstring>
#include <limits>
#include <type_traits>

namespace rtk {

namespace {
// Made before anything of the module runs and never torn down, so that the module's
// load and unload (at process exit too) can always take it.
constinit std::recursive_mutex g_kitLock;
static_assert(std::is_trivially_destructible_v<std::recursive_mutex>);
}  // namespace

std::recursive_mutex& KitLock() { return g_kitLock; }

int32_t LinearToControlValue(double x, double min, double max) {
  const double unit = max > min ? (std::clamp(x, min, max) - min) / (max - min) : 0.0;
  const double v = std::floor(unit * 4294967295.0 - 2147483647.5);
  return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

double LinearFromControlValue(int32_t value, double min, double max) {
  const double unit = (static_cast<double>(value) + 2147483648.0) / 4294967296.0;
  return min + unit * (max - min);
}

void WriteDecimal(double x, char* buffer, int32_t length) {
  if (!buffer || length <= 0) return;
  char text[64];
  const auto done = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, 2);
  const size_t n = done.ec == std::errc() ? static_cast<size_t>(done.ptr - text) : 0;
  const size_t kept = std::min(n, static_cast<size_t>(length - 1));
  std::memcpy(buffer, text, kept);
  buffer[kept] = '\0';
}

double ReadDecimal(const char* text) {
  if (!text) return 0.0;
  while (*text == ' ' || *text == '\t') ++text;
  if (*text == '+') ++text;
  double x = 0.0;
  const auto done = std::from_chars(text, text + std::strlen(text), x);
  return done.ec == std::errc() ? x : 0.0;
}

// --- CPluginControl_Linear ---

CPluginControl_Linear::CPluginControl_Linear(uint32_t id, std::string names, double min, double max, double step,
                                             double defaultValue)
    : id_(id), names_(std::move(names)), min_(min), max_(max), step_(step) {
  value_ = FloatToControlValue(defaultValue);
}

int32_t CPluginControl_Linear::GetValue() const {
  std::lock_guard<std::mutex> hold(lock_);
  return value_;
}

void CPluginControl_Linear::SetValue(int32_t value) {
  std::lock_guard<std::mutex> hold(lock_);
  value_ = value;
}

void CPluginControl_Linear::GetValueText(char* buffer, int32_t length, int32_t value) {
  if (!buffer || length <= 0) return;
  WriteDecimal(ControlValueToFloat(value), buffer, length);
}

int32_t CPluginControl_Linear::ConvertTextToValue(const char* text) {
  return FloatToControlValue(ReadDecimal(text));
}

// --- CEffectProcessRTAS ---

void CEffectProcessRTAS::Render(float* const* inputs, int32_t inputCount, float* const* outputs, int32_t outputCount,
                                int32_t frames, uint32_t samplePosition, const uint8_t* packets, int32_t packetCount) {
  samplePosition_ = samplePosition;
  packets_ = packets;
  packetCount_ = packets ? std::max(packetCount, 0) : 0;
  RenderAudio(inputs, inputs ? std::max(inputCount, 0) : 0, outputs, outputs ? std::max(outputCount, 0) : 0,
              std::max(frames, 0));
  packets_ = nullptr;
  packetCount_ = 0;
}

uint32_t CEffectProcessRTAS::ControlId(int32_t control) {
  const CPluginControl_Linear* c = GetControl(control);
  return c ? c->GetId() : 0;
}

const char* CEffectProcessRTAS::ControlName(int32_t control) {
  const CPluginControl_Linear* c = GetControl(control);
  return c ? c->GetNames().c_str() : "";
}

int32_t CEffectProcessRTAS::GetControlValue(int32_t control) {
  const CPluginControl_Linear* c = GetControl(control);
  return c ? c->GetValue() : 0;
}

void CEffectProcessRTAS::SetControlValue(int32_t control, int32_t value) {
  CPluginControl_Linear* c = GetControl(control);
  if (!c) return;
  c->SetValue(value);
  UpdateControlValue(control);
}

void CEffectProcessRTAS::IncrementControlValue(int32_t control, int32_t delta) {
  const int64_t sum = static_cast<int64_t>(GetControlValue(control)) + delta;
  SetControlValueThroughKit(control, static_cast<int32_t>(std::clamp<int64_t>(
                                         sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
}

void CEffectProcessRTAS::GetValueText(int32_t control, int32_t value, char* buffer, int32_t length) {
  if (!buffer || length <= 0) return;
  buffer[0] = '\0';
  if (CPluginControl_Linear* c = GetControl(control)) c->GetValueText(buffer, length, value);
}

int32_t CEffectProcessRTAS::TextToValue(int32_t control, const char* text) {
  CPluginControl_Linear* c = GetControl(control);
  return c ? c->ConvertTextToValue(text) : 0;
}

int32_t CEffectProcessRTAS::GetPageCount(uint32_t, int32_t) { return 0; }
int32_t CEffectProcessRTAS::GetPageControl(uint32_t, int32_t, int32_t, int32_t) { return 0; }

uint32_t CEffectProcessRTAS::ChunkId(int32_t index) {
  return index >= 0 && index < ChunkCount() ? chunks_[static_cast<size_t>(index)].id : 0;
}

const char* CEffectProcessRTAS::ChunkName(int32_t index) {
  return index >= 0 && index < ChunkCount() ? chunks_[static_cast<size_t>(index)].name.c_str() : "";
}

void CEffectProcessRTAS::SetViewPort(const ViewPort* port) {
  hasViewPort_ = port != nullptr;
  viewPort_ = port ? *port : ViewPort{};
}

double CEffectProcessRTAS::HostSampleRate() const { return context_.host ? context_.host->SampleRate() : 0.0; }
int32_t CEffectProcessRTAS::HostInputCount() const {
  return context_.host ? std::max(context_.host->InputCount(), 0) : 0;
}
int32_t CEffectProcessRTAS::HostOutputCount() const {
  return context_.host ? std::max(context_.host->OutputCount(), 0) : 0;
}

void CEffectProcessRTAS::AddControl(std::unique_ptr<CPluginControl_Linear> control) {
  if (control) controls_.push_back(std::move(control));
}

CPluginControl_Linear* CEffectProcessRTAS::GetControl(int32_t control) const {
  if (control < 1 || control > static_cast<int32_t>(controls_.size())) return nullptr;
  return controls_[static_cast<size_t>(control - 1)].get();
}

void CEffectProcessRTAS::ChangeControlValue(int32_t control, int32_t value) {
  CPluginControl_Linear* c = GetControl(control);
  if (!c) return;
  c->SetValue(value);
  if (context_.host) context_.host->ControlChanged(control, value);
}

void CEffectProcessRTAS::SetControlValueThroughKit(int32_t control, int32_t value) {
  if (!GetControl(control)) return;
  SetControlValue(control, value);
  if (context_.host) context_.host->ControlChanged(control, value);
}

bool CEffectProcessRTAS::TouchControl(int32_t control, bool touched) {
  return GetControl(control) && context_.host && context_.host->TouchControl(control, touched);
}

void CEffectProcessRTAS::DefineChunk(uint32_t id, std::string name) { chunks_.push_back({id, std::move(name)}); }

// --- CEffectProcessMIDI ---

bool CEffectProcessMIDI::RegisterMidiNode(const ProcessContext& context) {
  if (!context.host || channelMask_ == 0) return false;
  const std::string name = context.midiNodeText + " " + std::to_string(context.instanceNumber);
  return context.host->RegisterMidiNode(name.c_str(), channelMask_);
}

void CEffectProcessMIDI::UnregisterMidiNode(const ProcessContext& context) {
  if (context.host) context.host->UnregisterMidiNode();
}

// --- CEffectTypeRTAS ---

CEffectTypeRTAS::CEffectTypeRTAS(uint32_t typeId, uint32_t productId, int32_t bufferSize, int32_t channels)
    : typeId_(typeId), productId_(productId), bufferSize_(bufferSize), channels_(channels) {}

std::string CEffectTypeRTAS::MidiNodeText() const {
  const size_t feed = names_.find('\n');
  return feed == std::string::npos ? names_ : names_.substr(feed + 1);
}

// --- CEffectGroup ---

void CEffectGroup::Initialize() {
  std::lock_guard<std::recursive_mutex> hold(KitLock());
  CreateEffectTypes();
  if (types_.empty()) throw CKitError(kRtkCannotMakeGroup);
}

void CEffectGroup::AddEffectType(std::unique_ptr<CEffectTypeRTAS> type) {
  if (type) types_.push_back(std::move(type));
}

const CEffectTypeRTAS* CEffectGroup::Type(int32_t type) const {
  return type >= 0 && type < static_cast<int32_t>(types_.size()) ? types_[static_cast<size_t>(type)].get() : nullptr;
}

uint32_t CEffectGroup::EffectTypeId(int32_t type) {
  const CEffectTypeRTAS* t = Type(type);
  return t ? t->TypeId() : 0;
}

uint32_t CEffectGroup::EffectProductId(int32_t type) {
  const CEffectTypeRTAS* t = Type(type);
  return t ? t->ProductId() : 0;
}

const char* CEffectGroup::EffectTypeName(int32_t type) {
  const CEffectTypeRTAS* t = Type(type);
  return t ? t->Names().c_str() : "";
}

IProcess* CEffectGroup::CreateProcess(int32_t type, IInstanceHost* host) {
  std::lock_guard<std::recursive_mutex> hold(KitLock());
  const CEffectTypeRTAS* t = Type(type);
  if (!t || !t->Factory() || !host) return nullptr;
  CEffectProcessRTAS* process = nullptr;
  try {
    process = t->Factory()();
    if (!process) return nullptr;
    process->Attach(ProcessContext{host, t->MidiNodeText(), ++instances_});
    process->EffectInit();
    return process;
  } catch (...) {
    delete process;
    return nullptr;
  }
}

}  // namespace rtk
