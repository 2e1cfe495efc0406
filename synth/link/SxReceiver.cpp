#include "synth/link/SxReceiver.h"

#include <algorithm>
#include <cstring>

#include "synth/image/SynthMode.h"
#include "base/Clock.h"
#include "base/Trace.h"

namespace Q27Q0 {

namespace {

constexpr uint32_t kStallMs = 10000;  // an assembly without progress for this long is dropped

const char* DumpName(uint8_t function) {
  switch (function) {
    case CURPROGDUMP:
      return "Current Prog";
    case PROGDUMP:
      return "Prog";
    case CURCOMBIDUMP:
      return "Current Combi";
    case COMBIDUMP:
      return "Combi";
    case CURMULTIDUMP:
      return "Current Multi";
    case MULTIDUMP:
      return "Multi";
    case GLOBALDUMP:
      return "Global";
    case DRUMKITDUMP:
      return "Drumkit";
    case ARPPATDUMP:
      return "ArpPattern";
    case EXTCTRLDUMP:
      return "ExtControl";
    default:
      return "All";
  }
}

void TraceDump(const DumpTarget& t) {
  switch (t.function) {
    case PROGDUMP:
    case COMBIDUMP:
      TracePrintf("Rcv: %s Dump, %d:%d\n", DumpName(t.function), t.bank, t.number);
      break;
    case MULTIDUMP:
    case DRUMKITDUMP:
    case ARPPATDUMP:
    case EXTCTRLDUMP:
      TracePrintf("Rcv: %s Dump, %d\n", DumpName(t.function), t.number);
      break;
    case ALLDUMP:
      TracePrintf("Rcv: All\n");
      break;
    default:
      TracePrintf("Rcv: %s Dump\n", DumpName(t.function));
  }
}

}  // namespace

CSxReceiver::CSxReceiver(int model, IRemoteMIDI* link, ISxSessionMatcher* matcher)
    : model_(model), link_(link), matcher_(matcher) {}

void CSxReceiver::ReserveBuffers(bool reserve) {
  std::lock_guard lock(assemblerLock_);
  if (reserve) {
    header_.reserve(kHeaderCap);
    unpacker_.Reserve(kDataCap);
  } else {
    header_ = {};
    unpacker_ = C7BitUnpacker();
  }
}

LinkState CSxReceiver::State() {
  std::lock_guard lock(stateLock_);
  return state_;
}

bool CSxReceiver::IsAssembling(uint32_t stallMs) {
  std::lock_guard lock(assemblerLock_);
  return assembling_ && Ufw::TimeGetTime() - lastActivityMs_.load() < stallMs;
}

void CSxReceiver::Discard() {
  std::lock_guard lock(assemblerLock_);
  if (assembling_) discarding_ = true;
}

void CSxReceiver::Reset() {
  std::lock_guard lock(assemblerLock_);
  assembling_ = false;
  discarding_ = false;
  unpacking_ = false;
  header_.clear();
  unpacker_.Reset(0);
}

void CSxReceiver::Start() {
  std::lock_guard lock(assemblerLock_);
  header_.clear();
  unpacker_.Reset(0);
  unpacking_ = false;
  target_ = DumpTarget{};
  received_ = 0;
  expectedMessageSize_ = 0;
  assembling_ = true;
  discarding_ = false;
  judged_ = false;
  largePosted_ = false;
  ++serial_;
}

void CSxReceiver::EndMessage() {
  std::lock_guard lock(assemblerLock_);
  assembling_ = false;
}

void CSxReceiver::OnLongData(const uint8_t* data, size_t n) {
  if (assembling_ && Ufw::TimeGetTime() - lastActivityMs_.load() >= kStallMs) {
    TracePrintf("RemoteMIDI: SysEx stalled, dropped length=%u\n", received_);
    Reset();
  }
  size_t i = 0;
  while (i < n) {
    if (!assembling_) {
      const void* f0 = memchr(data + i, 0xF0, n - i);
      if (f0 == nullptr) return;
      i = static_cast<size_t>(static_cast<const uint8_t*>(f0) - data);
      Start();
      Append(data + i, 1);
      ++i;
      continue;
    }
    size_t j = i;
    while (j < n && data[j] < 0x80) ++j;
    if (j > i) Append(data + i, j - i);
    if (j == n) {
      Decode(false);
      return;
    }
    const uint8_t status = data[j];
    if (status == 0xF7) {
      Decode(true);
      EndMessage();
      i = j + 1;
    } else if (status >= 0xF8) {
      i = j + 1;  // a real-time byte inside a message is not part of it
    } else {
      // A new F0 or any other status byte: this message lost its end.
      if (!discarding_) TracePrintf("RemoteMIDI: SysEx cut short, length=%u\n", received_);
      EndMessage();
      i = status == 0xF0 ? j : j + 1;
    }
  }
}

void CSxReceiver::Append(const uint8_t* bytes, size_t n) {
  received_ += static_cast<uint32_t>(n);
  lastActivityMs_ = Ufw::TimeGetTime();
  if (discarding_) return;
  size_t i = 0;
  if (!unpacking_) {
    std::lock_guard lock(assemblerLock_);
    // Header bytes one by one: a dump switches to unpacking as soon as its header is whole.
    while (i < n && !unpacking_) {
      if (header_.size() == kHeaderCap) {
        TracePrintf("RemoteMIDI: SysEx too long, dropped\n");
        discarding_ = true;
        return;
      }
      header_.push_back(bytes[i++]);
      if (header_.size() < 5 || header_[1] != kManufacturer || header_[3] != kFamily) continue;
      const uint32_t headerLength = DumpHeaderLength(header_[4]);
      if (headerLength == 0 || header_.size() != headerLength) continue;
      target_ = ReadDumpTarget(header_.data(), headerLength, model_);
      expectedMessageSize_ = DumpMessageSize(headerLength, target_.expectedSize);
      unpacker_.Reset(std::min<size_t>(target_.expectedSize, kDataCap));
      unpacking_ = true;
    }
  }
  if (i < n) unpacker_.Feed(bytes + i, n - i);
}

void CSxReceiver::Decode(bool complete) {
  if (discarding_) return;
  const size_t len = header_.size();
  if (len < 5 && !complete) return;
  if (len >= 2 && (header_[1] == 0x7E || header_[1] == 0x7F) && DecodeUniversal(complete)) return;
  const uint8_t g = State().globalChannel;
  if (len < 5 || header_[1] != kManufacturer || header_[2] != (0x30 | g) || header_[3] != kFamily) {
    if (!judged_) TracePrintf("RemoteMIDI: unhandled SysEx length=%u\n", received_);
    judged_ = true;
    discarding_ = true;
    return;
  }
  const uint8_t fc = header_[4];
  if (DumpHeaderLength(fc) != 0) {
    DecodeDump(fc, complete);
    return;
  }
  if (!complete) return;
  const uint8_t* m = header_.data();
  RemoteResult result = QS_OK;
  IRemoteMIDICallback* cb = callback_;
  switch (fc) {
    case WRITECOMPLETE:
    case LOADCOMPLETE:
      TracePrintf(fc == WRITECOMPLETE ? "Rcv: WRITECOMPLETE\n" : "Rcv: LOADCOMPLETE\n");
      break;
    case WRITEERROR:
    case LOADERROR:
    case FORMATERROR:
      if (len < 6) return;  // an error reply without its reason is ignored
      TracePrintf(fc == WRITEERROR ? WriteErrorText(m[5]) : fc == LOADERROR ? LoadErrorText(m[5]) : FormatErrorText(m[5]),
                  static_cast<unsigned>(m[5]));
      break;
    case MODEDATA: {
      if (len < 26) return;
      ModeData record;
      memcpy(record.bytes, m + 5, ModeData::kSize);
      UpdateState([&](LinkState& s) {
        s.modeData = record;
        s.mode = record.bytes[0];
        s.program[0] = record.bytes[6], s.program[1] = record.bytes[7];
        s.combi[0] = record.bytes[10], s.combi[1] = record.bytes[11];
        s.multi[0] = 0, s.multi[1] = record.bytes[15];
        s.bankMapGM = record.BankMapGM();
      });
      if (cb) result = cb->OnRcvModeAndState(link_, &record);
      break;
    }
    case MODECHANGE:
      if (len < 6) return;
      UpdateState([&](LinkState& s) { s.mode = m[5]; });
      TracePrintf("Rcv: Mode Change, mode=%s\n", ModeName(m[5]).c_str());
      if (cb) result = cb->OnRcvModeChange(link_, m[5]);
      break;
    case PARAMCHANGE: {
      if (len < 12) return;
      const int id = m[7] << 8 | m[9], value = Get14(m[10], m[11]);
      TracePrintf("Rcv: Parameter Change, mode=%s, p=0x%04X, v=%d\n", ModeName(State().mode).c_str(),
                  static_cast<unsigned>(id), value);
      if (cb) result = cb->OnRcvParameterChange(link_, m[5], id, value);
      break;
    }
    case DRUMKITPARAMCHANGE: {
      if (len < 11) return;
      const int value = Get14(m[9], m[10]);
      TracePrintf("Rcv: Drumkit Parameter Change, k=%u, s=%u, p=0x%02X, v=%d\n", unsigned(m[5]), unsigned(m[6]),
                  unsigned(m[8]), value);
      if (cb) result = cb->OnRcvDrumkitParameterChange(link_, m[5], m[6], m[8], value);
      break;
    }
    case ARPPATPARAMCHANGE: {
      if (len < 14) return;
      const int pattern = m[6] * 128 + m[7], parameter = m[11];
      const int index = parameter == 5 ? m[9] : (parameter >= 6 && parameter <= 21 ? m[8] : 0);
      const int value = Get14(m[12], m[13]);
      TracePrintf("Rcv: Arppat Parameter Change, a=%u, p=0x%02X, iv=%u, v=%d\n", unsigned(pattern),
                  unsigned(parameter), unsigned(index), value);
      if (cb) result = cb->OnRcvArppatParameterChange(link_, pattern, parameter, index, value);
      break;
    }
    case EXTCTRLPARAMCHANGE:
      if (len < 10) return;
      if (cb) result = cb->OnRcvExtControlParameterChange(link_, m[5], m[7], Get14(m[8], m[9]));
      break;
    default:
      TracePrintf("RemoteMIDI: unhandled Q27Q0 SysEx code=0x%02X length=%u\n", unsigned(fc), received_);
      return;
  }
  Complete(result);
}

bool CSxReceiver::DecodeUniversal(bool complete) {
  const uint8_t* m = header_.data();
  const size_t len = header_.size();
  if (m[1] == 0x7E) {
    if (len < 5 || m[3] != 0x06 || m[4] != 0x02) return false;
    if (!complete) return true;  // judged when whole
    if (len < 14 || m[5] != kManufacturer || m[6] != kFamily || (m[8] != kModelQ70 && m[8] != kModelQ60))
      return false;
    // Only the reply an identity session waits for counts, and only from the model we
    // look for on a channel that exists; anything else must not move the channel.
    if (!matcher_->IdentityWanted() || m[2] > 15 || m[8] != model_) {
      TracePrintf("RemoteMIDI: Device Inquiry ignored, device=%u membercode=%u\n", unsigned(m[2]), unsigned(m[8]));
      return true;
    }
    UpdateState([&](LinkState& s) {
      memcpy(s.identity.bytes, m + 5, IdentityRecord::kSize);
      s.globalChannel = m[2];
    });
    Complete(QS_OK);
    return true;
  }
  if (len < 5 || m[2] != State().globalChannel || m[3] != 0x04) return false;
  if (!complete) return true;
  if (m[4] == 0x01 && len >= 7) {
    if (callback_) callback_->OnRcvMasterVolume(link_, m[5] + m[6] * 128);
  } else {
    TracePrintf("RemoteMIDI: unhandled unversal SysEx (realtime) code=0x%02X length=%u\n", unsigned(m[4]), received_);
  }
  return true;  // never ends a session
}

void CSxReceiver::DecodeDump(uint8_t function, bool complete) {
  if (!unpacking_) return;  // header not whole yet; a message shorter than it is ignored
  matcher_->OnReplyProgress(header_.data(), header_.size(), received_);
  if (!complete) {
    if (!largePosted_ && expectedMessageSize_ > kLargeDump && !matcher_->SessionOrDialogActive()) {
      largePosted_ = true;
      matcher_->OnLargeDumpStarted(serial_);
    }
    return;
  }
  (void)function;
  unpacker_.Finish();
  TraceDump(target_);
  const std::span<const uint8_t> data = unpacker_.Data();
  RemoteResult result = QE_FAIL;
  if (target_.expectedSize == 0 || !target_.inRange) {
    TracePrintf("RemoteMIDI: %s Dump refused, bank=%d number=%d\n", DumpName(target_.function), target_.bank,
                target_.number);
  } else if (unpacker_.Overflow() || data.size() != target_.expectedSize) {
    TracePrintf("RemoteMIDI: %s Dump size incorrect, expected=%u actual=%u\n", DumpName(target_.function),
                target_.expectedSize, static_cast<unsigned>(unpacker_.TotalSize()));
  } else {
    result = DeliverDump(target_, data);
  }
  Complete(result);
}

RemoteResult CSxReceiver::DeliverDump(const DumpTarget& t, std::span<const uint8_t> data) {
  IRemoteMIDICallback* cb = callback_;
  if (cb == nullptr) return QS_OK;
  const uint8_t* d = data.data();
  const uint32_t n = static_cast<uint32_t>(data.size());
  switch (t.function) {
    case CURPROGDUMP:
      return cb->OnRcvCurProgDump(link_, d, n);
    case PROGDUMP:
      return cb->OnRcvProgDump(link_, t.bank, t.number, d, n);
    case CURCOMBIDUMP:
      return cb->OnRcvCurCombiDump(link_, d, n);
    case COMBIDUMP:
      return cb->OnRcvCombiDump(link_, t.bank, t.number, d, n);
    case CURMULTIDUMP:
      return cb->OnRcvCurMultiDump(link_, d, n);
    case MULTIDUMP:
      return cb->OnRcvMultiDump(link_, t.number, d, n);
    case GLOBALDUMP:
      return cb->OnRcvGlobalDump(link_, d, n);
    case DRUMKITDUMP:
      return cb->OnRcvDrumkitDump(link_, t.number, d, n);
    case ARPPATDUMP:
      return cb->OnRcvArpPatternDump(link_, t.number, d, n);
    case EXTCTRLDUMP:
      return cb->OnRcvExtControlDump(link_, t.number, d, n);
    case ALLDUMP:
      return cb->OnRcvAllDump(link_, d, n);
    default:
      return QE_FAIL;
  }
}

void CSxReceiver::Complete(RemoteResult result) {
  std::lock_guard lock(assemblerLock_);
  matcher_->OnReplyComplete(header_.data(), header_.size(), result);
  assembling_ = false;
}

void CSxReceiver::OnShortData(uint64_t timeUs, const uint8_t* bytes, uint32_t length) {
  if (length == 0) return;
  const LinkState s = State();
  const uint8_t status = bytes[0];
  const bool onGlobal = (status & 0x0F) == s.globalChannel;
  IRemoteMIDICallback* cb = callback_;
  if ((status & 0xF0) == 0xB0 && onGlobal && length >= 3) {
    if (bytes[1] == 0) UpdateState([&](LinkState& st) { st.bankMSB = bytes[2]; });
    if (bytes[1] == 32) UpdateState([&](LinkState& st) { st.bankLSB = bytes[2]; });
  } else if ((status & 0xF0) == 0xC0 && onGlobal && length >= 2 && s.mode <= kModeProgramEdit) {
    const bool q60 = model_ == kModelQ60;
    int bank = 0;
    if (s.bankMSB == (s.bankMapGM ? 63 : 0)) bank = s.bankLSB;
    else if (s.bankMSB == 121) bank = q60 ? 5 : 4;
    else if (s.bankMSB == 120) bank = q60 ? 6 : 5;
    const uint8_t number = bytes[1];
    UpdateState([&](LinkState& st) {
      uint8_t* current = st.mode == kModeCombiPlay ? st.combi : st.mode == kModeProgramPlay ? st.program : nullptr;
      if (current != nullptr) current[0] = static_cast<uint8_t>(bank), current[1] = number;
    });
    if (cb) cb->OnRcvProgramChange(link_, bank, number);
    TracePrintf("Rcv: ProgramChange(%u, %u)\n", unsigned(bank), unsigned(number));
  } else if (status == 0xF3 && length >= 2 && s.mode == kModeMulti) {
    UpdateState([&](LinkState& st) { st.multi[0] = 0, st.multi[1] = bytes[1]; });
    if (cb) cb->OnRcvProgramChange(link_, 0, bytes[1]);
    TracePrintf("Rcv: ProgramChange(0, %u)\n", unsigned(bytes[1]));
  }
  if (cb) cb->OnRcvMIDIMessage(link_, timeUs, bytes, length);
}

}  // namespace Q27Q0
