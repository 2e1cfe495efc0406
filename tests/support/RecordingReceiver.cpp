#include "tests/support/RecordingReceiver.h"

#include <chrono>
#include <cstring>

#include "synth/image/DataImageLayout.h"

namespace TestSupport {

using namespace Q27Q0;

CRecordingReceiver::CRecordingReceiver(int model) : model_(model), image_(kImageSize, 0) {}

std::vector<uint8_t> CRecordingReceiver::Image() {
  std::lock_guard lock(mutex_);
  return image_;
}

std::vector<std::string> CRecordingReceiver::Calls() {
  std::lock_guard lock(mutex_);
  return calls_;
}

bool CRecordingReceiver::WaitForCall(const std::string& prefix, uint32_t timeoutMs, const std::function<void()>& pump) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::unique_lock lock(mutex_);
  for (;;) {
    for (const auto& c : calls_)
      if (c.rfind(prefix, 0) == 0) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (pump) {
      lock.unlock();
      pump();
      lock.lock();
    } else {
      changed_.wait_until(lock, deadline);
    }
  }
}

void CRecordingReceiver::Record(const std::string& call) {
  {
    std::lock_guard lock(mutex_);
    calls_.push_back(call);
  }
  changed_.notify_all();
}

RemoteResult CRecordingReceiver::Store(const std::string& call, uint32_t offset, uint32_t need, const uint8_t* data,
                                       uint32_t size) {
  if (size != need || offset + need > kImageSize) {
    Record(call + " refused");
    return QE_FAIL;
  }
  {
    std::lock_guard lock(mutex_);
    memcpy(image_.data() + offset, data, size);
  }
  Record(call);
  return QS_OK;
}

namespace {
std::string Args(std::initializer_list<long> values) {
  std::string s;
  for (long v : values) s += " " + std::to_string(v);
  return s;
}
}  // namespace

RemoteResult CRecordingReceiver::OnRcvMIDIMessage(IRemoteMIDI*, uint64_t, const uint8_t* bytes, uint32_t length) {
  Record("MIDI" + Args({bytes[0], length > 1 ? bytes[1] : -1, length > 2 ? bytes[2] : -1}));
  return QS_OK;
}
RemoteResult CRecordingReceiver::OnRcvProgramChange(IRemoteMIDI*, int bank, int number) {
  Record("ProgramChange" + Args({bank, number}));
  return QS_OK;
}
RemoteResult CRecordingReceiver::OnRcvModeAndState(IRemoteMIDI*, const ModeData* data) {
  Record("ModeAndState" + Args({data->Mode()}));
  return QS_OK;
}
RemoteResult CRecordingReceiver::OnRcvCurProgDump(IRemoteMIDI*, const uint8_t* data, uint32_t size) {
  return Store("CurProgDump", kCurProgramOffset, kProgramSize, data, size);
}
RemoteResult CRecordingReceiver::OnRcvProgDump(IRemoteMIDI*, int bank, int number, const uint8_t* data, uint32_t size) {
  const std::string call = "ProgDump" + Args({bank, number});
  if (bank < 0) return Store(call, kProgramOffset, AllProgramsSize(model_), data, size);
  if (number < 0) return Store(call, kProgramOffset + bank * kProgramBankSize, kProgramBankSize, data, size);
  return Store(call, kProgramOffset + bank * kProgramBankSize + number * kProgramSize, kProgramSize, data, size);
}
RemoteResult CRecordingReceiver::OnRcvCurCombiDump(IRemoteMIDI*, const uint8_t* data, uint32_t size) {
  return Store("CurCombiDump", kCurCombiOffset, kCombiSize, data, size);
}
RemoteResult CRecordingReceiver::OnRcvCombiDump(IRemoteMIDI*, int bank, int number, const uint8_t* data, uint32_t size) {
  const std::string call = "CombiDump" + Args({bank, number});
  if (bank < 0) return Store(call, kCombiOffset, kAllCombisSize, data, size);
  if (number < 0) return Store(call, kCombiOffset + bank * kCombiBankSize, kCombiBankSize, data, size);
  return Store(call, kCombiOffset + bank * kCombiBankSize + number * kCombiSize, kCombiSize, data, size);
}
RemoteResult CRecordingReceiver::OnRcvCurMultiDump(IRemoteMIDI*, const uint8_t* data, uint32_t size) {
  return Store("CurMultiDump", kCurMultiOffset, kMultiSize, data, size);
}
RemoteResult CRecordingReceiver::OnRcvMultiDump(IRemoteMIDI*, int number, const uint8_t* data, uint32_t size) {
  const std::string call = "MultiDump" + Args({number});
  if (number < 0) return Store(call, kMultiOffset, kAllMultisSize, data, size);
  return Store(call, kMultiOffset + number * kMultiSize, kMultiSize, data, size);
}
RemoteResult CRecordingReceiver::OnRcvGlobalDump(IRemoteMIDI*, const uint8_t* data, uint32_t size) {
  return Store("GlobalDump", kGlobalOffset, kGlobalSize, data, size);
}
RemoteResult CRecordingReceiver::OnRcvDrumkitDump(IRemoteMIDI*, int kit, const uint8_t* data, uint32_t size) {
  const std::string call = "DrumkitDump" + Args({kit});
  if (kit < 0) return Store(call, kDrumKitOffset, kAllDrumKitsSize, data, size);
  return Store(call, kDrumKitOffset + kit * kDrumKitSize, kDrumKitSize, data, size);
}
RemoteResult CRecordingReceiver::OnRcvArpPatternDump(IRemoteMIDI*, int pattern, const uint8_t* data, uint32_t size) {
  const std::string call = "ArpPatternDump" + Args({pattern});
  if (pattern < 0) return Store(call, kArpPatternOffset, kAllArpPatternsSize, data, size);
  return Store(call, kArpPatternOffset + pattern * kArpPatternSize, kArpPatternSize, data, size);
}
RemoteResult CRecordingReceiver::OnRcvExtControlDump(IRemoteMIDI*, int set, const uint8_t* data, uint32_t size) {
  const std::string call = "ExtControlDump" + Args({set});
  if (set < 0) return Store(call, kExtControlOffset, kAllExtControlSetsSize, data, size);
  return Store(call, kExtControlOffset + set * kExtControlSetSize, kExtControlSetSize, data, size);
}
RemoteResult CRecordingReceiver::OnRcvAllDump(IRemoteMIDI*, const uint8_t* data, uint32_t size) {
  if (size != AllDataSize(model_)) {
    Record("AllDump refused");
    return QE_FAIL;
  }
  {
    std::lock_guard lock(mutex_);
    const AllDataBlockList list = AllDataBlocks(model_);
    size_t at = 0;
    for (int i = 0; i < list.count; ++i) {
      memcpy(image_.data() + list.blocks[i].offset, data + at, list.blocks[i].size);
      at += list.blocks[i].size;
    }
  }
  Record("AllDump");
  return QS_OK;
}
RemoteResult CRecordingReceiver::OnRcvMasterVolume(IRemoteMIDI*, int volume) {
  Record("MasterVolume" + Args({volume}));
  return QS_OK;
}
RemoteResult CRecordingReceiver::OnRcvModeChange(IRemoteMIDI*, int mode) {
  Record("ModeChange" + Args({mode}));
  return QS_OK;
}
RemoteResult CRecordingReceiver::OnRcvParameterChange(IRemoteMIDI*, int sectionCode, int id, int value) {
  Record("ParameterChange" + Args({sectionCode, id, value}));
  return QS_OK;
}
RemoteResult CRecordingReceiver::OnRcvDrumkitParameterChange(IRemoteMIDI*, int kit, int key, int parameter, int value) {
  Record("DrumkitParameterChange" + Args({kit, key, parameter, value}));
  return QS_OK;
}
RemoteResult CRecordingReceiver::OnRcvArppatParameterChange(IRemoteMIDI*, int pattern, int parameter, int index, int value) {
  Record("ArppatParameterChange" + Args({pattern, parameter, index, value}));
  return QS_OK;
}
RemoteResult CRecordingReceiver::OnRcvExtControlParameterChange(IRemoteMIDI*, int set, int parameter, int value) {
  Record("ExtControlParameterChange" + Args({set, parameter, value}));
  return QS_OK;
}

}  // namespace TestSupport
