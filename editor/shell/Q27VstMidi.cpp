// The plug-in's MIDI paths: from the host's track and from the editor to the instrument,
// and from the instrument to the editor's screen. The host's audio callback serves only
// as a clock: each block drains both outgoing FIFOs and stamps every message with a time
// in microseconds of the process clock; the forwarder thread hands them to the remote
// synth, whose locks the audio thread never touches.
#include <algorithm>
#include <thread>

#include "editor/shell/Q27Vst.h"
#include "editor/shell/Q27VstEditor.h"
#include "base/MIDIIOCommon.h"

namespace {
constexpr uint8_t kNone = 0xFF;
constexpr uint8_t kBankSelectMSB = 0;
constexpr uint8_t kBankSelectLSB = 32;
constexpr int kTracks = 16;
constexpr uint8_t kModelQ60 = 9;
}  // namespace

VstInt32 Q27Vst::processEvents(VstEvents* events) {
  if (!events || !hostFifo_ || bypass_) return 1;
  for (VstInt32 i = 0; i < events->numEvents; ++i) {
    const VstEvent* event = events->events[i];
    if (!event || event->type != kVstMidiType) continue;
    const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
    // A frame before the block is taken as its start.
    hostFifo_->Push(static_cast<uint8_t>(midi->midiData[0]), static_cast<uint8_t>(midi->midiData[1]),
                    static_cast<uint8_t>(midi->midiData[2]), std::max<VstInt32>(midi->deltaFrames, 0));
  }
  return 1;
}

void Q27Vst::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
  process(inputs, nullptr, sampleFrames);
  if (!outputs || sampleFrames <= 0) return;
  for (int channel = 0; channel < 2; ++channel)
    if (outputs[channel]) std::fill_n(outputs[channel], sampleFrames, 0.0f);
}

void Q27Vst::process(float**, float**, VstInt32 sampleFrames) {
  blockTime_ = MIDIIO::NowMicros();
  StampHostMIDI(sampleFrames);
  StampEditorMIDI();
}

void Q27Vst::QueueEditorMIDI(uint8_t status, uint8_t data1, uint8_t data2) {
  if (!bypass_ && editorFifo_) editorFifo_->Push(status, data1, data2, 0);
}

void Q27Vst::StampHostMIDI(VstInt32 frames) {
  if (!hostFifo_ || !stamped_) return;
  const float rate = getSampleRate();
  // A host that never set a rate gets every message at the block's start.
  const float usPerFrame = rate > 0.0f ? 1000000.0f / rate : 0.0f;
  bool handed = false;
  MidiFifoEntry entry;
  // What the forwarder has no room for yet waits in the FIFO for the next block.
  while (!stamped_->Full() && hostFifo_->Pop(&entry)) {
    uint32_t frame = static_cast<uint32_t>(std::max(entry.time, 0));
    if (frames > 0) frame = std::min(frame, static_cast<uint32_t>(frames));
    const uint64_t timeUs = blockTime_ + static_cast<uint64_t>(static_cast<float>(frame) * usPerFrame);
    handed |= stamped_->Push({timeUs, entry, true});
  }
  if (handed) WakeForwarder();
}

void Q27Vst::StampEditorMIDI() {
  if (!editorFifo_ || !stamped_) return;
  bool handed = false;
  MidiFifoEntry entry;
  while (!stamped_->Full() && editorFifo_->Pop(&entry)) handed |= stamped_->Push({blockTime_, entry, false});
  if (handed) WakeForwarder();
}

void Q27Vst::WakeForwarder() {
  handovers_.fetch_add(1, std::memory_order_release);
  // A futex wake only while the forwarder sleeps; it never blocks.
  handovers_.notify_one();
}

void Q27Vst::StartForwarder() {
  stamped_ = std::make_unique<CSpscRing<StampedMIDI>>(2 * kFifoSize);
  stopForwarder_.store(false);
  forwarder_.Start([this] { RunForwarder(); }, Ufw::ThreadPriority::TimeCritical, "MIDI forwarder");
}

void Q27Vst::StopForwarder() {
  if (!forwarder_.Joinable()) return;
  stopForwarder_.store(true);
  WakeForwarder();
  forwarder_.Join();
}

void Q27Vst::RunForwarder() {
  for (;;) {
    const uint32_t seen = handovers_.load(std::memory_order_acquire);
    ApplyPendingParameters();
    StampedMIDI message;
    while (stamped_->Pop(&message)) ForwardStamped(message);
    forwarded_.store(seen, std::memory_order_release);
    if (stopForwarder_.load()) return;
    handovers_.wait(seen, std::memory_order_acquire);
  }
}

void Q27Vst::AwaitForwarder() {
  if (!forwarder_.Joinable()) return;
  const uint32_t target = handovers_.load(std::memory_order_acquire);
  // Bounded: a forwarder held up by the instrument's link never stalls the window.
  const uint64_t deadline = MIDIIO::NowMicros() + 200000;
  while (static_cast<int32_t>(forwarded_.load(std::memory_order_acquire) - target) < 0) {
    if (MIDIIO::NowMicros() > deadline) return;
    std::this_thread::yield();
  }
}

void Q27Vst::ForwardStamped(const StampedMIDI& message) {
  if (!synth_) return;
  const MidiFifoEntry& entry = message.entry;
  if (!message.fromHost) {
    Forward(entry, message.timeUs);
    return;
  }
  const int mode = synth_->GetMode();
  switch (entry.status & 0xF0) {
    case 0xB0:
      if (HostControlChange(entry, mode)) Forward(entry, message.timeUs);
      break;
    case 0xC0:
      if (HostProgramChange(entry, mode)) Forward(entry, message.timeUs);
      break;
    default:
      Forward(entry, message.timeUs);
      break;
  }
}

void Q27Vst::Forward(const MidiFifoEntry& entry, uint64_t timeUs) {
  const uint8_t bytes[3] = {entry.status, entry.data1, entry.data2};
  synth_->SendMIDIMessageAt(timeUs, bytes, MIDIMessageLength(entry.status));
  if (qeditor_) qeditor_->PushMIDI(entry.status, entry.data1, entry.data2);
}

bool Q27Vst::HostControlChange(const MidiFifoEntry& entry, int mode) {
  const int channel = entry.status & 0x0F;
  if (entry.data1 != kBankSelectMSB && entry.data1 != kBankSelectLSB) return true;
  std::atomic<uint8_t>* selects = entry.data1 == kBankSelectMSB ? bankMSB_ : bankLSB_;
  if (mode == Q27Q0::kModeMulti) {
    // Remembered for every track listening on the channel, and passed on.
    for (int t = 0; t < kTracks; ++t)
      if (synth_->GetTrackMIDIChannel(Q27Q0::kModeMulti, t) == channel) selects[t].store(entry.data2, std::memory_order_relaxed);
    return true;
  }
  if (channel != synth_->GetGlobalChannel()) return true;
  // The global channel's bank select waits for its program change.
  selects[0].store(entry.data2, std::memory_order_relaxed);
  return false;
}

bool Q27Vst::HostProgramChange(const MidiFifoEntry& entry, int mode) {
  const int channel = entry.status & 0x0F;
  const uint8_t program = entry.data1;
  if (mode == Q27Q0::kModeMulti) {
    for (int t = 0; t < kTracks; ++t) {
      if (synth_->GetTrackMIDIChannel(Q27Q0::kModeMulti, t) != channel) continue;
      const uint8_t bank = BankOfSelect(bankMSB_[t].load(std::memory_order_relaxed),
                                        bankLSB_[t].load(std::memory_order_relaxed));
      if (bank == kNone || bank >= 128) {
        synth_->SetTrackProgram(Q27Q0::kModeMulti, t, program);
      } else {
        const uint8_t bankProgram[2] = {bank, program};
        synth_->SetTrackBankProgram(Q27Q0::kModeMulti, t, bankProgram);
      }
    }
    return true;
  }
  if (channel != synth_->GetGlobalChannel()) return true;
  const uint8_t msb = bankMSB_[0].load(std::memory_order_relaxed);
  const uint8_t lsb = bankLSB_[0].load(std::memory_order_relaxed);
  uint8_t sound[2];
  if (msb == kNone || lsb == kNone) {
    synth_->GetCurSound(sound);
  } else if (mode == Q27Q0::kModeCombiPlay || mode == Q27Q0::kModeCombiEdit) {
    sound[0] = lsb >= 8 ? lsb - 1 : lsb;
  } else if (mode == Q27Q0::kModeProgramPlay || mode == Q27Q0::kModeProgramEdit) {
    const uint8_t bank = BankOfSelect(msb, lsb);
    sound[0] = bank == kNone ? 0 : bank;
  } else {
    sound[0] = 0;
  }
  sound[1] = program;
  // The remote synth selects it on the window thread and sends the selection itself.
  uint8_t current[2];
  synth_->PutCurSound(current, sound);
  return false;
}

uint8_t Q27Vst::BankOfSelect(uint8_t msb, uint8_t lsb) {
  if (msb == 120) return modelNumber_ == kModelQ60 ? 6 : 5;
  if (msb == 121) return modelNumber_ == kModelQ60 ? 5 : 4;
  if (msb == (synth_->GetBankMap() ? 63 : 0)) return lsb;
  return kNone;
}

void Q27Vst::ForgetBankSelects(int first, int count) {
  for (int t = first; t < first + count && t < kTracks; ++t) {
    bankMSB_[t].store(kNone, std::memory_order_relaxed);
    bankLSB_[t].store(kNone, std::memory_order_relaxed);
  }
}

void Q27Vst::OnRTMIDIMessage(uint32_t, uint32_t, const uint8_t* bytes, int length) {
  if (bypass_ || !bytes || length <= 0 || !synth_) return;
  const uint8_t status = bytes[0];
  const uint8_t data1 = length > 1 ? bytes[1] : 0;
  const uint8_t data2 = length > 2 ? bytes[2] : 0;
  // The instrument's own keys sound and show only while its Local Control is on.
  Q27Q0::ModeData mode;
  synth_->GetConnectionInfo(nullptr, nullptr, nullptr, &mode, nullptr);
  if (mode.LocalControl() && qeditor_) qeditor_->PushInputMIDI(status, data1, data2);
}
