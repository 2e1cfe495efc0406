#include "editor/shell/Q27Vst.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string_view>

#include "editor/shell/Q27VstEditor.h"
#include "editor/shell/Q27VstFacts.h"
#include "vst/PluginEntry.h"
#include "vst/VstText.h"
#include "synth/image/Banks.h"
#include "synth/sections/ISection.h"
#include "synth/remote/RemoteSynth.h"
#include "synth/params/StringConverters.h"
#include "synth/files/FileTypes.h"
#include "base/AsyncDispatchLinux.h"
#include "base/MIDIIO_ALSA.h"
#include "base/MIDIPortHook.h"
#include "base/MessageLoop.h"
#include "base/Trace.h"
#include "ui/resources/CBitmapCache.h"
#include "ui/resources/CFontTable.h"
#include "ui/resources/CLayoutTable.h"
#include "ui/dialogs/UfwMessageBoxWindow.h"

namespace {

using namespace Q27VstFacts;

// A chunk stream starts this large, so that a whole-instrument file is written without
// growing the buffer.
constexpr size_t kChunkReserve = 900000;

// Normalisation of a row's range onto 0.0..1.0 (n values): every value survives the round
// trip value -> float -> value.
float ValueToFloat(const Q27Q0::ParamDef& row, int32_t value) {
  const int64_t n = int64_t(row.maxValue) - row.minValue + 1;
  if (n <= 1) return 0.0f;
  const int64_t v = std::clamp<int64_t>(int64_t(value) - row.minValue, 0, n - 1);
  return static_cast<float>(v) / static_cast<float>(n - 1);
}

int32_t FloatToValue(const Q27Q0::ParamDef& row, float x) {
  const int64_t n = int64_t(row.maxValue) - row.minValue + 1;
  if (n <= 1) return row.minValue;
  const double scaled = double(x) * double(n) - 1.0 / (2.0 * double(n));
  // Not a number reads as the minimum; the clamp keeps the conversion defined.
  const double t = std::isnan(scaled) ? 0.0 : std::trunc(std::clamp(scaled, 0.0, double(n - 1)));
  return static_cast<int32_t>(row.minValue + static_cast<int64_t>(t));
}

}  // namespace

Q27Vst::Q27Vst(uint8_t modelNumber, audioMasterCallback audioMaster)
    : AudioEffectX(audioMaster, kProgramCount, kParamCount),
      modelNumber_(modelNumber),
      windowThread_(std::this_thread::get_id()) {
  for (auto& b : bankMSB_) b.store(0, std::memory_order_relaxed);
  for (auto& b : bankLSB_) b.store(0, std::memory_order_relaxed);
}

Q27Vst::~Q27Vst() {
  if (initialised_) Shutdown();
  instanceMutex_.reset();
}

bool Q27Vst::Init() {
  const auto steps = [this]() -> bool {
    bypass_ = false;
    bitmapCacheHeld_ = CBitmapCache::Acquire();
    if (!bitmapCacheHeld_) return false;
    layoutTableHeld_ = CLayoutTable::Acquire();
    if (!layoutTableHeld_) return false;
    fontTableHeld_ = CFontTable::Acquire();
    if (!fontTableHeld_) return false;

    DetectHost();

    // As the entry library answers before this object exists (kFlags; the editor's flag
    // comes with the editor).
    isSynth();
    setNumInputs(kInputs);
    setNumOutputs(kOutputs);
    canProcessReplacing();
    programsAreChunks();
    setUniqueID(kUniqueID);
    cEffect.version = kVersion;

    hostFifo_ = std::make_unique<CMidiFifo>(kFifoSize);
    editorFifo_ = std::make_unique<CMidiFifo>(kFifoSize);
    ForgetBankSelects(0, 16);

    Q27Q0::RemoteSynthOptions options;
    if (const HostMIDIPorts* ports = FindHostMIDIPorts()) {
      options.link.createOut = ports->createOut;
      options.link.createIn = ports->createIn;
      if (ports->identityWaitMs != 0) options.link.timing.identityWaitMs = ports->identityWaitMs;
    }
    synth_.reset(Q27Q0::CreateRemoteSynth(modelNumber_, options));
    // The editor and its pages stand on the synth: without one there is no plug-in.
    if (!synth_) return false;
    synth_->AddSink(this);
    synth_->SetRTMIDISink(this);
    StartForwarder();

    dispatcher_.reset(AsyncDispatchLinux::CreateAsyncDispatch());
    if (!dispatcher_) return false;

    qeditor_ = new Q27VstEditor(this, synth_.get());
    setEditor(qeditor_);
    return qeditor_->Init();
  };
  const bool ok = steps();
  // The instrument waits for the first resume (TakeInstrument).
  initialised_ = true;
  return ok;
}

void Q27Vst::Shutdown() {
  try {
    // Nothing reaches the synth or the editor from here on.
    StopForwarder();
    if (synth_) {
      synth_->Disconnect();
      synth_->SetRTMIDISink(nullptr);
      synth_->RemoveSink(this);
    }
    // Calls still queued die with it.
    dispatcher_.reset();
    // A host may close the plug-in with its window still open.
    if (qeditor_) qeditor_->Exit();
    synth_.reset();
    hostFifo_.reset();
    editorFifo_.reset();
    if (fontTableHeld_) CFontTable::Release();
    if (layoutTableHeld_) CLayoutTable::Release();
    if (bitmapCacheHeld_) CBitmapCache::Release();
    fontTableHeld_ = layoutTableHeld_ = bitmapCacheHeld_ = false;
  } catch (...) {
  }
  // The instrument is free for the next instance.
  instanceMutex_.reset();
  lockedOut_ = false;
  initialised_ = false;
}

void Q27Vst::DetectHost() {
  if (hostDetected_) return;
  hostDetected_ = true;
  char product[kVstMaxProductStrLen] = {};
  getHostProductString(product);
  product[sizeof product - 1] = '\0';
  const std::string_view name(product);
  if (name == kStandaloneProduct) {
    standaloneHost_ = true;
    MIDIIO_ALSA::SetConsoleName(kStandaloneProduct);
    return;
  }
  MIDIIO_ALSA::SetConsoleName(kPlugInProduct);
}

void Q27Vst::PumpWindowThread(bool askDescriptors) {
  if (pumping_ || std::this_thread::get_id() != windowThread_) return;
  pumping_ = true;
  AwaitForwarder();
  Ufw::MessageLoop& loop = Ufw::MessageLoop::Current();
  if (askDescriptors)
    loop.PumpPending();
  else
    loop.PumpQueued();
  pumping_ = false;
}

VstIntPtr Q27Vst::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  // effClose deletes the object (and drops what is still queued); effProcessEvents may
  // come on the audio thread of a host that has only one thread.
  if (opcode == effClose || opcode == effProcessEvents) return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
  // What was posted since the last call is done before this one is answered. The
  // editor's idle reads its input itself and serves the loop after that.
  if (opcode != effEditIdle) PumpWindowThread(true);
  VstIntPtr result = AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
  // Idle calls keep coming while answered with 1.
  if (opcode == effIdle) result = 1;
  // As when the host's thread goes back to its messages after the call.
  PumpWindowThread(opcode != effEditIdle);
  return result;
}

void Q27Vst::resume() {
  wantEvents(1);
  TakeInstrument();
}

void Q27Vst::TakeInstrument() {
  if (!dispatcher_ || !synth_ || (instanceMutex_ && instanceMutex_->CreatedHere())) return;
  // Held from the first resume that gets it until close; refused, asked again at the
  // next resume.
  instanceMutex_ = std::make_unique<CInstanceMutex>(CInstanceMutex::ScopedNameFor(modelNumber_));
  if (!instanceMutex_->CreatedHere()) {
    lockedOut_.store(true, std::memory_order_release);
    if (!toldLockedOut_)
      TracePrintf("Q27Vst: another instance holds %s; this one works offline\n", instanceMutex_->Name().c_str());
    toldLockedOut_ = true;
    if (qeditor_) qeditor_->RequestIdle();
    return;
  }
  const bool wasLockedOut = lockedOut_.exchange(false, std::memory_order_acq_rel);
  if (wasLockedOut && qeditor_) qeditor_->RequestIdle();
  // Hosts that give idle calls serve the connection's work between their other calls.
  if (!askedForIdle_) needIdle();
  askedForIdle_ = true;
  // Connects when the window thread next serves its messages.
  dispatcher_->PostCall(this, kCallConnect, 0, true);
}

// ---------------------------------------------------------------------------------------
// Parameters: rows 1 to 12 of the real-time-control section

bool Q27Vst::ParamRow(VstInt32 index, Q27Q0::ParamDef* row) {
  // Row 0 is the knob page: no VST parameter reaches it.
  if (index < 0 || index >= kParamCount || !synth_) return false;
  Q27Q0::ISection* rtc = synth_->GetRTCSection();
  return rtc && rtc->GetParamInfo(index + 1, row);
}

void Q27Vst::setParameter(VstInt32 index, float value) {
  if (std::this_thread::get_id() != windowThread_ && forwarder_.Joinable()) {
    // A host's automation on its audio thread: the forwarder applies it, so that this
    // thread never waits for the synth's locks.
    if (index < 0 || index >= kParamCount) return;
    pendingValue_[index].store(value, std::memory_order_relaxed);
    pendingParams_.fetch_or(1u << index, std::memory_order_release);
    WakeForwarder();
    return;
  }
  Q27Q0::ParamDef row;
  if (ParamRow(index, &row)) synth_->GetRTCSection()->SetValue(row.id, FloatToValue(row, value));
}

void Q27Vst::ApplyPendingParameters() {
  const uint32_t pending = pendingParams_.exchange(0, std::memory_order_acquire);
  for (VstInt32 index = 0; index < kParamCount; ++index) {
    Q27Q0::ParamDef row;
    if ((pending & (1u << index)) && ParamRow(index, &row))
      synth_->GetRTCSection()->SetValue(row.id, FloatToValue(row, pendingValue_[index].load(std::memory_order_relaxed)));
  }
}

float Q27Vst::getParameter(VstInt32 index) {
  Q27Q0::ParamDef row;
  if (!ParamRow(index, &row)) return 0.0f;
  return ValueToFloat(row, synth_->GetRTCSection()->GetValue(row.id));
}

void Q27Vst::getParameterName(VstInt32 index, char* text) {
  VstPutText(text, "", 0);
  Q27Q0::ParamDef row;
  if (ParamRow(index, &row) && row.name) VstPutText(text, row.name, kVstMaxParamStrLen);
}

void Q27Vst::getParameterLabel(VstInt32 index, char* label) {
  VstPutText(label, "", 0);
  Q27Q0::ParamDef row;
  if (ParamRow(index, &row) && row.unit) VstPutText(label, row.unit, kVstMaxParamStrLen);
}

void Q27Vst::getParameterDisplay(VstInt32 index, char* text) {
  VstPutText(text, "", 0);
  Q27Q0::ParamDef row;
  if (ParamRow(index, &row)) VstPutText(text, synth_->GetRTCSection()->GetValueText(row.id).Full(), kVstMaxParamStrLen);
}

VstIntPtr Q27Vst::vendorSpecific(VstInt32 kind, VstIntPtr index, void* record, float) {
  if (kind != kVendorValueToText && kind != kVendorTextToValue) return 0;
  auto* r = static_cast<VendorParamText*>(record);
  Q27Q0::ParamDef row;
  if (!r || index < 0 || index >= kParamCount || !ParamRow(static_cast<VstInt32>(index), &row) || !row.converter)
    return 0;
  if (kind == kVendorValueToText) {
    const Q27Q0::DisplayText text = row.converter->ToText(FloatToValue(row, r->value));
    VstPutText(r->text, "", 0);
    // The record holds 23 characters and the NUL; any negative length writes none.
    if (r->maxLength >= 0)
      VstPutText(r->text, text.Full(), std::min<size_t>(static_cast<size_t>(r->maxLength), sizeof r->text - 1));
    return 1;
  }
  const std::string typed(r->text, strnlen(r->text, sizeof r->text));
  int32_t value = 0;
  // A text that reads as no value is not taken: the host keeps the value it has.
  if (!row.converter->ReadTyped(typed.c_str(), &value)) return 0;
  r->value = ValueToFloat(row, value);
  return 1;
}

// ---------------------------------------------------------------------------------------
// Programs: the current sound of the instrument's mode

VstInt32 Q27Vst::getProgram() {
  if (!synth_) return 255;
  uint8_t sound[2];
  return synth_->GetCurSound(sound)[1];
}

void Q27Vst::setProgram(VstInt32 program) {
  // The base passes only 0..127; a number byte above that would reach the instrument.
  if (program < 0 || program >= kProgramCount) return;
  curProgram = program;
  if (!synth_) return;
  uint8_t current[2], wanted[2], out[2];
  synth_->GetCurSound(current);
  wanted[0] = current[0];
  wanted[1] = static_cast<uint8_t>(program);
  synth_->PutCurSound(out, wanted);
}

namespace {
// The sound at number in bank of the sound mode's bank list; null on any miss.
Q27Q0::ISound* SoundOf(Q27Q0::IRemoteSynth* synth, int bank, int number) {
  if (!synth) return nullptr;
  Q27Q0::IBankList* list = synth->GetBankList(synth->GetSoundMode());
  Q27Q0::IBank* b = list ? list->GetBank(bank) : nullptr;
  return b ? b->GetSound(number) : nullptr;
}
}  // namespace

void Q27Vst::getProgramName(char* name) {
  VstPutText(name, "", 0);
  if (!synth_) return;
  uint8_t sound[2];
  synth_->GetCurSound(sound);
  if (Q27Q0::ISound* s = SoundOf(synth_.get(), sound[0], sound[1])) VstPutText(name, s->GetName(), kVstMaxProgNameLen);
}

bool Q27Vst::getProgramNameIndexed(VstInt32, VstInt32 index, char* text) {
  VstPutText(text, "", 0);
  if (!synth_) return false;
  uint8_t sound[2];
  synth_->GetCurSound(sound);
  Q27Q0::ISound* s = SoundOf(synth_.get(), sound[0], index);
  if (!s) return false;
  VstPutText(text, s->GetName(), kVstMaxProgNameLen);
  return true;
}

// ---------------------------------------------------------------------------------------
// Chunks: the editor's own files

VstInt32 Q27Vst::getChunk(void** data, bool isPreset) {
  TracePrintf("GetChunk(%s)\n", isPreset ? "preset" : "bank");
  std::string& kept = isPreset ? presetChunk_ : bankChunk_;
  kept.clear();
  if (synth_) {
    int type = Q27Q0::kFileSelection;
    if (isPreset) {
      switch (synth_->GetSoundMode()) {
        case Q27Q0::kSoundProgram:
          type = Q27Q0::kFileProgram;
          break;
        case Q27Q0::kSoundCombi:
          type = Q27Q0::kFileCombi;
          break;
        case Q27Q0::kSoundMulti:
          type = Q27Q0::kFileMulti;
          break;
        default:
          type = 0;
          break;
      }
    }
    std::ostringstream os(std::string(kChunkReserve, '\0'), std::ios::out | std::ios::binary);
    synth_->SaveStream(os, type, 0);
    const std::streamoff end = os ? static_cast<std::streamoff>(os.tellp()) : -1;
    if (end > 0) kept.assign(os.view().substr(0, static_cast<size_t>(end)));
  }
  if (data) *data = kept.data();
  return static_cast<VstInt32>(kept.size());
}

VstInt32 Q27Vst::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
  TracePrintf("SetChunk(%s)\n", isPreset ? "preset" : "bank");
  std::string& kept = isPreset ? presetChunk_ : bankChunk_;
  if (byteSize < 0 || (byteSize > 0 && !data)) return 0;
  kept.assign(static_cast<const char*>(data), static_cast<size_t>(byteSize));
  if (!synth_) return 0;
  std::istringstream is(kept, std::ios::in | std::ios::binary);
  // Connected: applied and sent. Not yet: shown, and kept for the connection, which
  // restores it.
  if (synth_->LoadStream(is, 0)) return 1;
  TracePrintf("SetChunk(%s) refused\n", isPreset ? "preset" : "bank");
  return 0;
}

// ---------------------------------------------------------------------------------------
// Names, strings, capabilities

bool Q27Vst::setBypass(bool onOff) {
  bypass_ = onOff;
  return false;
}

bool Q27Vst::getEffectName(char* name) {
  VstPutText(name, kEffectName, kVstMaxEffectNameLen - 1);
  return true;
}

bool Q27Vst::getVendorString(char* text) {
  VstPutText(text, kVendorName, kVstMaxVendorStrLen - 1);
  return true;
}

bool Q27Vst::getProductString(char* text) {
  DetectHost();
  VstPutText(text, standaloneHost_ ? kStandaloneProduct : kPlugInProduct, kVstMaxProductStrLen - 1);
  return true;
}

VstInt32 Q27Vst::getVendorVersion() { return kVendorVersion; }

VstInt32 Q27Vst::canDo(char* text) {
  if (!text || !*text) return 0;
  for (const char* known : kCanDo)
    if (std::strcmp(text, known) == 0) return 1;
  return 0;
}

// ---------------------------------------------------------------------------------------
// The remote synth's notices and the posted connection

void Q27Vst::OnModeChanged(Q27Q0::IRemoteSynth*, int mode) {
  updateDisplay();
  if (mode == Q27Q0::kModeCombiPlay || mode == Q27Q0::kModeProgramPlay)
    ForgetBankSelects(0, 1);
  else if (mode == Q27Q0::kModeMulti)
    ForgetBankSelects(0, 16);
}

void Q27Vst::OnCurSoundChanged(Q27Q0::IRemoteSynth*, const uint8_t[2]) { updateDisplay(); }

void Q27Vst::OnDataChanged(Q27Q0::IRemoteSynth*, int, const uint8_t[2]) { updateDisplay(); }

int Q27Vst::OnPostedCall(int code, int) {
  if (code != kCallConnect || !synth_) return 0;
  try {
    DetectHost();
    synth_->Connect(standaloneHost_, true);
  } catch (...) {
    std::fputs("Exception at RemoteSynth::Connection()\n", stdout);
    std::fflush(stdout);
  }
  return 0;
}

// ---------------------------------------------------------------------------------------

AEffect* CreateQ27Vst(uint8_t modelNumber, audioMasterCallback audioMaster, AEffect* hostEffect) {
  Q27Vst* vst = nullptr;
  try {
    vst = new Q27Vst(modelNumber, audioMaster);
  } catch (...) {
    return nullptr;
  }
  vst->setHostEffect(hostEffect);
  if (!vst->Init() || !vst->getEditor()) {
    delete vst;
    return nullptr;
  }
  return vst->getAeffect();
}

AEffect* VstCoreCreate(audioMasterCallback audioMaster, AEffect* hostEffect) {
  // Questions come before any editor is open (the rescan when the stored ports are
  // gone): they show in a window of their own rather than only in the trace.
  Ufw::InstallDrawnMessageBoxes();
  return CreateQ27Vst(1, audioMaster, hostEffect);
}
