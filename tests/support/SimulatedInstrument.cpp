#include "tests/support/SimulatedInstrument.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <span>

#include "synth/image/DataImageLayout.h"
#include "synth/link/SysExMessages.h"
#include "synth/tables/ParamRows.h"

namespace TestSupport {

using namespace Q27Q0;

namespace {

constexpr uint32_t kMultiControlTrackByte = 1216;
constexpr uint8_t kLoadComplete = 0x23, kLoadError = 0x24, kWriteComplete = 0x21, kWriteError = 0x22,
                  kFormatError = 0x26;

MIDIPortDesc Find(const std::vector<MIDIPortDesc>& ports, const std::string& name) {
  for (const auto& p : ports)
    if (p.name == name.substr(0, 31)) return p;
  return {};
}

// Where a program or combination target lies: kind<<4|bank and number, as both the
// requests and the dumps carry them.
bool LocateBanked(uint8_t kindBank, uint8_t number, uint32_t base, uint32_t one, int banks, uint32_t* offset,
                  uint32_t* size) {
  const int kind = kindBank >> 4, bank = kindBank & 0x0F;
  if (kind == 0) {
    *offset = base, *size = static_cast<uint32_t>(banks) * kSoundsPerBank * one;
    return true;
  }
  if (bank >= banks || (kind != 1 && kind != 2) || number > 127) return false;
  *offset = base + static_cast<uint32_t>(bank) * kSoundsPerBank * one + (kind == 2 ? number * one : 0);
  *size = kind == 2 ? one : kSoundsPerBank * one;
  return true;
}

bool LocateNumbered(bool all, uint32_t number, uint32_t base, uint32_t one, uint32_t count, uint32_t* offset,
                    uint32_t* size) {
  if (all) {
    *offset = base, *size = count * one;
    return true;
  }
  if (number >= count) return false;
  *offset = base + number * one, *size = one;
  return true;
}

// Writes raw into the big-endian bit field of a parameter row, as the instrument stores it.
bool StoreInRow(const ParamDef& row, uint8_t* block, uint32_t blockSize, int raw) {
  int bytes = 0;
  switch (row.accessorKind) {
    case kAccUBF8:
    case kAccSBF8: bytes = 1; break;
    case kAccUBF16:
    case kAccSBF16: bytes = 2; break;
    case kAccUBF24: bytes = 3; break;
    default: return false;
  }
  if (row.offset < 0 || static_cast<uint32_t>(row.offset + bytes) > blockSize || row.highBit < row.lowBit ||
      row.highBit >= 8 * bytes)
    return false;
  const uint32_t mask = static_cast<uint32_t>((uint64_t{1} << (row.highBit + 1)) - (uint64_t{1} << row.lowBit));
  const uint32_t field = (static_cast<uint32_t>(raw) << row.lowBit) & mask;
  for (int i = 0; i < bytes; ++i) {
    const unsigned shift = 8u * static_cast<unsigned>(bytes - 1 - i);
    uint8_t& b = block[row.offset + i];
    b = static_cast<uint8_t>((b & ~(mask >> shift)) | (field >> shift));
  }
  return true;
}

}  // namespace

CSimulatedInstrument::CSimulatedInstrument(const std::string& name, int model, uint8_t channel)
    : name_(name), model_(model), g_(channel & 0x0F), memory_(kImageSize, 0) {
  FillPattern(static_cast<uint32_t>(model) * 7919u + channel);
  pair_ = MIDIIO_Virtual::CreatePortPair(name);
  in_.reset(MIDIIO_Virtual::CreateMIDIIn(MIDIIO_Virtual::Side::Peer));
  out_.reset(MIDIIO_Virtual::CreateMIDIOut(MIDIIO_Virtual::Side::Peer));
  std::vector<MIDIPortDesc> ports;
  in_->EnumPorts(ports);
  in_->Open(Find(ports, name), this, 16, 2048);
  out_->EnumPorts(ports);
  out_->Open(Find(ports, name), 4, 1024);
  thread_ = std::thread([this] { Run(); });
}

CSimulatedInstrument::~CSimulatedInstrument() {
  in_->Close();
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
  out_->Close();
}

void CSimulatedInstrument::FillPattern(uint32_t seed) {
  uint32_t x = seed * 2654435761u + 1;
  for (auto& b : memory_) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    b = static_cast<uint8_t>(x);
  }
  // The multi's control track is what the mode data reports.
  memory_[kCurMultiOffset + kMultiControlTrackByte] = multiTrack;
}

Bytes CSimulatedInstrument::Block(uint32_t offset, uint32_t size) {
  return Bytes(memory_.begin() + offset, memory_.begin() + offset + size);
}

// ---- input (the port's delivery thread) ----

void CSimulatedInstrument::OnShortData(IMIDIIn*, uint64_t, const uint8_t* bytes, uint32_t length) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({Bytes(bytes, bytes + length), false});
  }
  changed_.notify_all();
}

void CSimulatedInstrument::OnLongData(IMIDIIn*, uint64_t, const uint8_t* data, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t b = data[i];
    if (b == 0xF0) {
      assembling_.assign(1, b);  // a message without its end is dropped
      inMessage_ = true;
    } else if (b == 0xF7) {
      if (!inMessage_) continue;  // a lone F7 closes nothing
      assembling_.push_back(b);
      inMessage_ = false;
      {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(assembling_), true});
      }
      assembling_.clear();
      changed_.notify_all();
    } else if (b >= 0xF8) {
      continue;
    } else if (b >= 0x80) {
      inMessage_ = false;
    } else if (inMessage_) {
      assembling_.push_back(b);
    }
  }
}

void CSimulatedInstrument::Run() {
  for (;;) {
    Item item;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      item = std::move(queue_.front());
      queue_.pop_front();
      received_.push_back(item.bytes);
      handling_ = true;
    }
    changed_.notify_all();
    {
      std::lock_guard acting(actingMutex_);
      Handle(item);
    }
    {
      std::lock_guard lock(mutex_);
      handling_ = false;
    }
    changed_.notify_all();
  }
}

std::vector<Bytes> CSimulatedInstrument::Received() {
  std::lock_guard lock(mutex_);
  return received_;
}

void CSimulatedInstrument::ClearReceived() {
  std::lock_guard lock(mutex_);
  received_.clear();
  handling_ = false;  // the message being acted on is no longer in the list
}

bool CSimulatedInstrument::WaitFor(const std::function<bool(const std::vector<Bytes>&)>& pred, uint32_t timeoutMs) {
  // A message counts once it was acted on: a waiting test must not read the state a
  // message changes (the bank it selects, the memory it writes) before it is changed.
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    if (!handling_ || received_.empty()) return pred(received_);
    return pred(std::vector<Bytes>(received_.begin(), received_.end() - 1));
  });
}

size_t CSimulatedInstrument::CountFunction(uint8_t function) {
  size_t n = 0;
  for (const auto& m : Received())
    if (m.size() > 5 && m[0] == 0xF0 && m[1] == 0x42 && m[4] == function) ++n;
  return n;
}

// ---- answering ----

void CSimulatedInstrument::Handle(const Item& item) {
  if (item.bytes.empty()) return;
  if (!item.sysex) {
    HandleShort(item.bytes);
    return;
  }
  if (noAnswer) return;
  if (replyDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(replyDelayMs));
  HandleSysEx(item.bytes);
}

void CSimulatedInstrument::HandleShort(const Bytes& m) {
  const uint8_t status = m[0];
  if ((status & 0x0F) != g_ && status < 0xF0) return;
  if ((status & 0xF0) == 0xB0 && m.size() >= 3) {
    if (m[1] == 0) msb_ = m[2];
    if (m[1] == 32) lsb_ = m[2];
    if (m[1] == 122) flags = static_cast<uint8_t>((flags & ~1) | (m[2] >= 64 ? 1 : 0));
  } else if ((status & 0xF0) == 0xC0 && m.size() >= 2) {
    const uint8_t gm = static_cast<uint8_t>(ProgramBankCount(model_));  // "G", then "g(d)"
    const uint8_t bank = msb_ == ((flags & 0x10) ? 63 : 0) ? lsb_ : msb_ == 121 ? gm : msb_ == 120 ? gm + 1 : 0;
    Select(bank, m[1]);
  } else if (status == 0xF3 && m.size() >= 2) {
    SelectMultiNumber(m[1]);
  }
}

// A selected sound is loaded into its edit buffer: edits start from the stored sound.
void CSimulatedInstrument::Select(uint8_t bank, uint8_t number) {
  if (number > 127) return;
  if (mode <= kModeCombiEdit) {
    combi[0] = bank, combi[1] = number;
    if (bank < kCombiBankCount)
      memcpy(&memory_[kCurCombiOffset], &memory_[kCombiOffset + (bank * 128u + number) * kCombiSize], kCombiSize);
  } else if (mode <= kModeProgramEdit) {
    program[0] = bank, program[1] = number;
    if (bank < ProgramBankCount(model_))  // the GM banks are not in this memory
      memcpy(&memory_[kCurProgramOffset], &memory_[kProgramOffset + (bank * 128u + number) * kProgramSize],
             kProgramSize);
  }
}

void CSimulatedInstrument::SelectMultiNumber(uint8_t number) {
  if (number >= kMultiCount) return;
  multi = number;
  memcpy(&memory_[kCurMultiOffset], &memory_[kMultiOffset + number * kMultiSize], kMultiSize);
  memory_[kCurMultiOffset + kMultiControlTrackByte] = multiTrack;  // the track the mode data reports
}

// A program's parameter goes into the program's edit buffer where its row says. Effect
// parameters (laid out by effect type), combinations, multis and the global settings
// are only logged.
void CSimulatedInstrument::StoreParameter(uint8_t sectionCode, int id, int value) {
  if (sectionCode != kModeProgramPlay && sectionCode != kModeProgramEdit) return;  // a section's code is its mode
  const std::span<const ParamDef> rows = sectionCode == kModeProgramEdit ? std::span<const ParamDef>(kProgramEditRows)
                                                                         : std::span<const ParamDef>(kProgramPlayRows);
  constexpr uint32_t kNotInBuffer = kParamPrivateBlock | kParamSectionByte | kParamReadOnly | kParamReadOnly2;
  // Where ids repeat, the last row holds.
  const auto row = std::find_if(rows.rbegin(), rows.rend(), [&](const ParamDef& r) { return r.id == id; });
  if (row != rows.rend() && !(row->flags & kNotInBuffer))
    StoreInRow(*row, &memory_[kCurProgramOffset], kProgramSize, value);
}

Bytes CSimulatedInstrument::Header(uint8_t fc) const {
  return {0xF0, 0x42, static_cast<uint8_t>(0x30 | ((g_ + (wrongChannel ? 1 : 0)) & 0x0F)), 0x7A, fc};
}

void CSimulatedInstrument::SendRaw(const Bytes& message) {
  std::lock_guard lock(sendMutex_);
  int pieces = 0;
  for (size_t at = 0; at < message.size(); at += 1024) {
    if (unplugAfterPieces >= 0 && pieces == unplugAfterPieces) {
      pair_->Unplug();
      return;
    }
    const uint32_t n = static_cast<uint32_t>(std::min<size_t>(1024, message.size() - at));
    if (!out_->SendLong(message.data() + at, n, 1000)) return;
    ++pieces;
  }
}

void CSimulatedInstrument::Reply(uint8_t fc, int reason) {
  Bytes m = Header(fc);
  if (reason >= 0) m.push_back(static_cast<uint8_t>(reason));
  m.push_back(0xF7);
  SendRaw(m);
}

void CSimulatedInstrument::SendDump(uint8_t fc, Bytes args, const Bytes& data) {
  Bytes m = Header(fc);
  m.insert(m.end(), args.begin(), args.end());
  Bytes payload = data;
  if (dumpFault == DumpFault::Oversize) payload.insert(payload.end(), 7, 0x11);
  Bytes packed = Pack7(payload.data(), payload.size());
  if (dumpFault == DumpFault::Short) packed.resize(packed.size() >= 8 ? packed.size() - 8 : 0);
  if (dumpFault == DumpFault::Truncated) packed.resize(packed.size() / 2);
  m.insert(m.end(), packed.begin(), packed.end());
  if (dumpFault != DumpFault::Truncated) m.push_back(0xF7);
  SendRaw(m);
}

void CSimulatedInstrument::HandleSysEx(const Bytes& m) {
  const size_t len = m.size() - 1;  // without F7
  if (len >= 5 && m[1] == 0x7E && m[3] == 0x06 && m[4] == 0x01) {
    const int member = memberCode;
    const uint8_t mc = static_cast<uint8_t>(member >= 0 ? member : model_);
    SendRaw({0xF0, 0x7E, g_, 0x06, 0x02, 0x42, 0x7A, 0x00, mc, 0x00, 0x01, 0x00, 0x00, 0x00, 0xF7});
    return;
  }
  if (len >= 7 && m[1] == 0x7F && m[2] == g_ && m[3] == 0x04 && m[4] == 0x01) {
    masterVolume = m[5] + m[6] * 128;  // no answer
    return;
  }
  if (len < 5 || m[1] != 0x42 || m[2] != (0x30 | g_) || m[3] != 0x7A) return;
  const uint8_t fc = m[4];
  if (DumpHeaderLength(fc) != 0) HandleDump(fc, m);
  else HandleRequest(fc, m);
}

Bytes CSimulatedInstrument::AllData() {
  Bytes d;
  const AllDataBlockList list = AllDataBlocks(model_);
  for (int i = 0; i < list.count; ++i) {
    const auto from = memory_.begin() + list.blocks[i].offset;
    d.insert(d.end(), from, from + list.blocks[i].size);
  }
  return d;
}

void CSimulatedInstrument::StoreAllData(const Bytes& d) {
  const AllDataBlockList list = AllDataBlocks(model_);
  size_t at = 0;
  for (int i = 0; i < list.count; ++i) {
    memcpy(memory_.data() + list.blocks[i].offset, d.data() + at, list.blocks[i].size);
    at += list.blocks[i].size;
  }
}

void CSimulatedInstrument::HandleRequest(uint8_t fc, const Bytes& m) {
  const size_t len = m.size() - 1;
  const auto arg = [&](size_t i) -> uint8_t { return i < len ? m[i] : 0; };
  const int banks = static_cast<int>(ProgramBankCount(model_));
  uint32_t offset = 0, size = 0;
  bool found = true;
  uint8_t dump = 0;
  Bytes args;
  const bool outOfRange = dumpFault == DumpFault::OutOfRange;
  switch (fc) {
    case 0x12: {  // mode request
      Bytes r = Header(0x42);
      Bytes rec(21, 0);
      rec[0] = mode, rec[2] = flags, rec[4] = protect, rec[6] = program[0], rec[7] = program[1];
      rec[10] = combi[0], rec[11] = combi[1], rec[15] = multi, rec[16] = multiTrack;
      rec[18] = state[0], rec[19] = state[1];
      r.insert(r.end(), rec.begin(), rec.end());
      r.push_back(0xF7);
      SendRaw(r);
      return;
    }
    case 0x10:
      dump = 0x40, offset = kCurProgramOffset, size = kProgramSize, args = {0};
      break;
    case 0x19:
      dump = 0x49, offset = kCurCombiOffset, size = kCombiSize, args = {0};
      break;
    case 0x16:
      dump = 0x4A, offset = kCurMultiOffset, size = kMultiSize, args = {0};
      break;
    case 0x0E:
      dump = 0x51, offset = kGlobalOffset, size = kGlobalSize, args = {0};
      break;
    case 0x1C:
      dump = 0x4C, args = {static_cast<uint8_t>(model_ == kModelQ60), arg(5), arg(6)};
      found = LocateBanked(arg(5), arg(6), kProgramOffset, kProgramSize, banks, &offset, &size);
      if (outOfRange) args[1] = 0x1F;
      break;
    case 0x1D:
      dump = 0x4D, args = {0, arg(5), arg(6)};
      found = LocateBanked(arg(5), arg(6), kCombiOffset, kCombiSize, kCombiBankCount, &offset, &size);
      if (outOfRange) args[1] = 0x1F;
      break;
    case 0x18:
      dump = 0x48, args = {arg(5), arg(6), 0};
      found = LocateNumbered(arg(5) != 1, arg(6), kMultiOffset, kMultiSize, kMultiCount, &offset, &size);
      break;
    case 0x0D:
      dump = 0x52, args = {arg(5), arg(6), 0};
      found = LocateNumbered(arg(5) != 1, arg(6), kDrumKitOffset, kDrumKitSize, kDrumKitCount, &offset, &size);
      if (outOfRange) args = {1, 100, 0};
      break;
    case 0x34:
      dump = 0x69, args = {arg(5), arg(6), arg(7)};
      found = LocateNumbered(arg(5) < 0x40, arg(6) * 128u + arg(7), kArpPatternOffset, kArpPatternSize,
                             kUserArpPatternCount, &offset, &size);
      break;
    case 0x1E:  // the set's number is the request's last byte and the dump's byte 6
      dump = 0x6E, args = {arg(5), arg(7), 0};
      found = LocateNumbered(arg(5) != 1, arg(7), kExtControlOffset, kExtControlSetSize, kExtControlSetCount, &offset,
                             &size);
      if (outOfRange) args = {1, 64, 0};
      break;
    case 0x0F:
      SendDump(0x50, {static_cast<uint8_t>(model_ == kModelQ60), 0}, AllData());
      return;
    case 0x11:
    case 0x1A:
    case 0x17: {  // write requests: the edit buffer into the slot
      if (const int error = writeError; error >= 0 || protect != 0) {
        Reply(kWriteError, error >= 0 ? error : 0);
        return;
      }
      const uint8_t bank = arg(5), number = arg(6);
      const bool prog = fc == 0x11, cmb = fc == 0x1A;
      if (number > 127 || (prog && bank >= banks) || (cmb && bank >= 3)) {
        Reply(kWriteError, 1);
        return;
      }
      if (prog) memcpy(&memory_[kProgramOffset + (bank * 128u + number) * kProgramSize], &memory_[kCurProgramOffset], kProgramSize);
      else if (cmb) memcpy(&memory_[kCombiOffset + (bank * 128u + number) * kCombiSize], &memory_[kCurCombiOffset], kCombiSize);
      else memcpy(&memory_[kMultiOffset + number * kMultiSize], &memory_[kCurMultiOffset], kMultiSize);
      Reply(kWriteComplete);
      return;
    }
    case 0x4E:  // mode change
      if (loadError >= 0) return Reply(kLoadError, loadError);
      if (len < 6 || m[5] > 6 || m[5] == 5) return Reply(kLoadError, 2);
      mode = m[5];
      Reply(kLoadComplete);
      return;
    case 0x41:
    case 0x53:
    case 0x6D:
    case 0x6F:  // parameter changes are logged and taken
      if (loadError >= 0) return Reply(kLoadError, loadError);
      if (fc == 0x41 && len >= 12) StoreParameter(m[5], (m[7] << 8) | m[9], Get14(m[10], m[11]));
      Reply(kLoadComplete);
      return;
    default:
      Reply(kFormatError, 1);
      return;
  }
  if (loadError >= 0) return Reply(kLoadError, loadError);
  if (!found) return Reply(kLoadError, 1);
  SendDump(dump, args, Block(offset, size));
}

void CSimulatedInstrument::HandleDump(uint8_t fc, const Bytes& m) {
  const uint32_t hl = DumpHeaderLength(fc);
  if (m.size() < hl + 1) return Reply(kFormatError, 0);
  const Bytes data = Unpack7(m.data() + hl, m.size() - 1 - hl);
  const int banks = static_cast<int>(ProgramBankCount(model_));
  uint32_t offset = 0, size = 0;
  bool found = true;
  switch (fc) {
    case 0x40:
      offset = kCurProgramOffset, size = kProgramSize;
      break;
    case 0x49:
      offset = kCurCombiOffset, size = kCombiSize;
      break;
    case 0x4A:
      offset = kCurMultiOffset, size = kMultiSize;
      break;
    case 0x51:
      offset = kGlobalOffset, size = kGlobalSize;
      break;
    case 0x4C:
      found = LocateBanked(m[6], m[7], kProgramOffset, kProgramSize, banks, &offset, &size);
      break;
    case 0x4D:
      found = LocateBanked(m[6], m[7], kCombiOffset, kCombiSize, kCombiBankCount, &offset, &size);
      break;
    case 0x48:
      found = LocateNumbered(m[5] != 1, m[6], kMultiOffset, kMultiSize, kMultiCount, &offset, &size);
      break;
    case 0x52:
      found = LocateNumbered(m[5] != 1, m[6], kDrumKitOffset, kDrumKitSize, kDrumKitCount, &offset, &size);
      break;
    case 0x69:
      found = LocateNumbered(m[5] < 0x40, m[6] * 128u + m[7], kArpPatternOffset, kArpPatternSize,
                             kUserArpPatternCount, &offset, &size);
      break;
    case 0x6E:
      found = LocateNumbered(m[5] != 1, m[6], kExtControlOffset, kExtControlSetSize, kExtControlSetCount, &offset,
                             &size);
      break;
    case 0x50:
      if (data.size() != AllDataSize(model_)) return Reply(kFormatError, 0);
      if (loadError >= 0) return Reply(kLoadError, loadError);
      StoreAllData(data);
      return Reply(kLoadComplete);
    default:
      return Reply(kFormatError, 1);
  }
  if (!found) return Reply(kLoadError, 1);
  if (data.size() != size) return Reply(kFormatError, 0);
  if (loadError >= 0) return Reply(kLoadError, loadError);
  memcpy(memory_.data() + offset, data.data(), size);
  Reply(kLoadComplete);
}

// ---- front panel ----

void CSimulatedInstrument::SelectSound(int bank, int number) {
  Between([&] { Select(static_cast<uint8_t>(bank), static_cast<uint8_t>(number)); });
  const uint8_t msbValue = bank < static_cast<int>(ProgramBankCount(model_)) ? ((flags & 0x10) ? 63 : 0) : 0;
  const uint8_t cc0[] = {static_cast<uint8_t>(0xB0 | g_), 0, msbValue};
  const uint8_t cc32[] = {static_cast<uint8_t>(0xB0 | g_), 32, static_cast<uint8_t>(bank)};
  const uint8_t pc[] = {static_cast<uint8_t>(0xC0 | g_), static_cast<uint8_t>(number)};
  std::lock_guard lock(sendMutex_);
  out_->SendShort(cc0, 3, 1000);
  out_->SendShort(cc32, 3, 1000);
  out_->SendShort(pc, 2, 1000);
}

void CSimulatedInstrument::SendShort(const Bytes& message) {
  std::lock_guard lock(sendMutex_);
  out_->SendShort(message.data(), static_cast<uint32_t>(message.size()), 1000);
}

void CSimulatedInstrument::SelectMulti(int number) {
  Between([&] { SelectMultiNumber(static_cast<uint8_t>(number)); });
  const uint8_t song[] = {0xF3, static_cast<uint8_t>(number)};
  std::lock_guard lock(sendMutex_);
  out_->SendShort(song, 2, 1000);
}

void CSimulatedInstrument::ChangeMode(int newMode) {
  mode = static_cast<uint8_t>(newMode);
  Bytes m = Header(0x4E);
  m.insert(m.end(), {static_cast<uint8_t>(newMode), 0xF7});
  SendRaw(m);
}

void CSimulatedInstrument::ChangeParameter(int sectionCode, int id, int value) {
  uint8_t vh, vl;
  Put14(value, &vh, &vl);
  Bytes m = Header(0x41);
  m.insert(m.end(), {static_cast<uint8_t>(sectionCode), 0, static_cast<uint8_t>((id >> 8) & 0x7F), 0,
                     static_cast<uint8_t>(id & 0x7F), vh, vl, 0xF7});
  SendRaw(m);
}

void CSimulatedInstrument::ChangeMasterVolume(int volume) {
  SendRaw({0xF0, 0x7F, g_, 0x04, 0x01, static_cast<uint8_t>(volume & 0x7F), static_cast<uint8_t>((volume >> 7) & 0x7F),
           0xF7});
}

void CSimulatedInstrument::SendProgramBank(int bank) {
  SendDump(0x4C, {static_cast<uint8_t>(model_ == kModelQ60), static_cast<uint8_t>(0x10 | bank), 0},
           Block(kProgramOffset + static_cast<uint32_t>(bank) * kProgramBankSize, kProgramBankSize));
}

}  // namespace TestSupport
