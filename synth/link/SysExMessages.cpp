#include "synth/link/SysExMessages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "synth/image/SynthMode.h"
#include "synth/link/SevenBitPlain.h"
#include "synth/link/SevenBitWide.h"

namespace Q27Q0 {

void Put14(int value, uint8_t* high, uint8_t* low) {
  const unsigned t = static_cast<unsigned>(value) & 0x3FFF;
  *high = static_cast<uint8_t>((t >> 7) & 0x7F);
  *low = static_cast<uint8_t>(t & 0x7F);
}

int Get14(uint8_t high, uint8_t low) {
  const int t = (high & 0x7F) << 7 | (low & 0x7F);
  return t >= 0x2000 ? t - 0x4000 : t;
}

// ---- packing ----

void C7BitPackStream::NextGroup() {
  const size_t n = std::min<size_t>(7, size_ - pos_);
  PackGroupPlain(data_ + pos_, n, group_);
  groupLen_ = n + 1;
  groupPos_ = 0;
  pos_ += n;
}

size_t C7BitPackStream::Read(uint8_t* out, size_t room) {
  size_t written = 0;
  while (written < room) {
    if (groupPos_ == groupLen_) {
      if (pos_ == size_) break;
      // Whole groups that fit go straight into the caller's room.
      const size_t groups = std::min((room - written) / 8, (size_ - pos_) / 7);
      PackGroupsWide(data_ + pos_, size_ - pos_, out + written, groups);
      pos_ += 7 * groups;
      written += 8 * groups;
      if (written == room || pos_ == size_) break;
      NextGroup();
    }
    const size_t n = std::min(room - written, groupLen_ - groupPos_);
    memcpy(out + written, group_ + groupPos_, n);
    groupPos_ += n;
    written += n;
  }
  return written;
}

void C7BitUnpacker::Reset(size_t cap) {
  out_.clear();
  fill_ = 0;
  cap_ = cap;
  overflow_ = false;
  dropped_ = 0;
}

void C7BitUnpacker::Emit(uint8_t byte) {
  if (out_.size() < cap_) {
    out_.push_back(byte);
  } else {
    overflow_ = true;
    ++dropped_;
  }
}

void C7BitUnpacker::Feed(const uint8_t* packed, size_t n) {
  size_t i = 0;
  while (i < n) {
    if (fill_ == 0) {
      // Whole groups that fit under the cap go straight into the output.
      const size_t groups = std::min((n - i) / 8, (cap_ - std::min(cap_, out_.size())) / 7);
      if (groups > 0) {
        const size_t at = out_.size();
        out_.resize(at + 7 * groups);
        UnpackGroupsWide(packed + i, out_.data() + at, groups);
        i += 8 * groups;
        continue;
      }
    }
    group_[fill_++] = packed[i++];
    if (fill_ == 8) EmitGroup();
  }
}

void C7BitUnpacker::EmitGroup() {
  if (fill_ > 1) {
    uint8_t bytes[7];
    UnpackGroupPlain(group_, fill_ - 1, bytes);
    for (size_t k = 0; k + 1 < fill_; ++k) Emit(bytes[k]);
  }
  fill_ = 0;
}

void C7BitUnpacker::Finish() { EmitGroup(); }

std::vector<uint8_t> Pack7(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out(PackedSize(size));
  C7BitPackStream stream(data, size);
  stream.Read(out.data(), out.size());
  return out;
}

std::vector<uint8_t> Unpack7(const uint8_t* packed, size_t size) {
  C7BitUnpacker u;
  u.Reset(UnpackedSize(size));
  u.Feed(packed, size);
  u.Finish();
  return {u.Data().begin(), u.Data().end()};
}

// ---- builder ----

namespace {

constexpr uint32_t kReplySize = 8;  // what a load or write reply counts for in progress

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

std::vector<uint8_t> CSysExBuilder::Header(uint8_t function) const {
  return {0xF0, kManufacturer, static_cast<uint8_t>(0x30 | g_), kFamily, function};
}

SxRequest CSysExBuilder::IdentityRequest() {
  SxRequest r;
  r.message = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
  r.flags = SX_SEND | SX_WAIT;
  r.transmitTotal = 6;
  r.expectedSize = 15;
  r.replyPattern = {0xF0, 0x7E, 0xFF, 0x06, 0x02, kManufacturer};
  return r;
}

SxRequest CSysExBuilder::Request(uint8_t function, std::vector<uint8_t> args, uint32_t flags, uint8_t reply,
                                 int error, uint32_t expected) const {
  SxRequest r;
  r.message = Header(function);
  for (uint8_t a : args) r.message.push_back(a & 0x7F);
  r.message.push_back(0xF7);
  r.flags = flags;
  r.transmitTotal = static_cast<uint32_t>(r.message.size());
  r.expectedSize = expected;
  r.replyPattern = Header(reply);
  if (error >= 0) r.errorPattern = Header(static_cast<uint8_t>(error));
  return r;
}

SxRequest CSysExBuilder::ModeRequest() const { return Request(MODEREQUEST, {}, SX_SEND | SX_WAIT, MODEDATA, -1, 11); }

SxRequest CSysExBuilder::CurrentDumpRequest(uint8_t function) const {
  uint8_t reply = CURPROGDUMP;
  uint32_t size = kProgramSize;
  switch (function) {
    case CURCOMBIDUMPREQUEST:
      reply = CURCOMBIDUMP, size = kCombiSize;
      break;
    case CURMULTIDUMPREQUEST:
      reply = CURMULTIDUMP, size = kMultiSize;
      break;
    case GLOBALDUMPREQUEST:
      reply = GLOBALDUMP, size = kGlobalSize;
      break;
    default:
      function = CURPROGDUMPREQUEST;
  }
  return Request(function, {0}, SX_SEND | SX_WAIT, reply, LOADERROR, DumpMessageSize(6, size));
}

std::optional<SxRequest> CSysExBuilder::ProgDumpRequest(int bank, int number) const {
  const int banks = static_cast<int>(ProgramBankCount(model_));
  if (bank < 0) return Request(PROGDUMPREQUEST, {0, 0, 0}, SX_SEND | SX_WAIT | SX_RXPROGRESS, PROGDUMP, LOADERROR,
                               DumpMessageSize(8, AllProgramsSize(model_)));
  if (bank >= banks || number > 127) return std::nullopt;
  if (number < 0)
    return Request(PROGDUMPREQUEST, {static_cast<uint8_t>(0x10 | bank), 0, 0}, SX_SEND | SX_WAIT | SX_RXPROGRESS,
                   PROGDUMP, LOADERROR, DumpMessageSize(8, kProgramBankSize));
  return Request(PROGDUMPREQUEST, {static_cast<uint8_t>(0x20 | bank), static_cast<uint8_t>(number), 0},
                 SX_SEND | SX_WAIT, PROGDUMP, LOADERROR, DumpMessageSize(8, kProgramSize));
}

std::optional<SxRequest> CSysExBuilder::CombiDumpRequest(int bank, int number) const {
  if (bank < 0) return Request(COMBIDUMPREQUEST, {0, 0, 0}, SX_SEND | SX_WAIT | SX_RXPROGRESS, COMBIDUMP, LOADERROR,
                               DumpMessageSize(8, kAllCombisSize));
  if (bank >= static_cast<int>(kCombiBankCount) || number > 127) return std::nullopt;
  if (number < 0)
    return Request(COMBIDUMPREQUEST, {static_cast<uint8_t>(0x10 | bank), 0, 0}, SX_SEND | SX_WAIT | SX_RXPROGRESS,
                   COMBIDUMP, LOADERROR, DumpMessageSize(8, kCombiBankSize));
  return Request(COMBIDUMPREQUEST, {static_cast<uint8_t>(0x20 | bank), static_cast<uint8_t>(number), 0},
                 SX_SEND | SX_WAIT, COMBIDUMP, LOADERROR, DumpMessageSize(8, kCombiSize));
}

std::optional<SxRequest> CSysExBuilder::MultiDumpRequest(int number) const {
  if (number < 0) return Request(MULTIDUMPREQUEST, {0, 0, 0}, SX_SEND | SX_WAIT | SX_RXPROGRESS, MULTIDUMP, LOADERROR,
                                 DumpMessageSize(8, kAllMultisSize));
  if (number >= static_cast<int>(kMultiCount)) return std::nullopt;
  return Request(MULTIDUMPREQUEST, {1, static_cast<uint8_t>(number), 0}, SX_SEND | SX_WAIT, MULTIDUMP, LOADERROR,
                 DumpMessageSize(8, kMultiSize));
}

std::optional<SxRequest> CSysExBuilder::DrumkitDumpRequest(int kit) const {
  if (kit < 0) return Request(DRUMKITDUMPREQUEST, {0, 0, 0}, SX_SEND | SX_WAIT | SX_RXPROGRESS, DRUMKITDUMP,
                              LOADERROR, DumpMessageSize(8, kAllDrumKitsSize));
  if (kit >= static_cast<int>(kDrumKitCount)) return std::nullopt;
  return Request(DRUMKITDUMPREQUEST, {1, static_cast<uint8_t>(kit), 0}, SX_SEND | SX_WAIT, DRUMKITDUMP, LOADERROR,
                 DumpMessageSize(8, kDrumKitSize));
}

std::optional<SxRequest> CSysExBuilder::ArpPatternDumpRequest(int pattern) const {
  if (pattern < 0) return Request(ARPPATDUMPREQUEST, {0, 0, 0}, SX_SEND | SX_WAIT | SX_RXPROGRESS, ARPPATDUMP,
                                  LOADERROR, DumpMessageSize(8, kAllArpPatternsSize));
  if (pattern >= static_cast<int>(kUserArpPatternCount)) return std::nullopt;
  return Request(ARPPATDUMPREQUEST,
                 {kArpPatternOne, static_cast<uint8_t>(pattern >> 7), static_cast<uint8_t>(pattern & 0x7F)},
                 SX_SEND | SX_WAIT, ARPPATDUMP, LOADERROR, DumpMessageSize(8, kArpPatternSize));
}

std::optional<SxRequest> CSysExBuilder::ExtControlDumpRequest(int set) const {
  if (set < 0) return Request(EXTCTRLDUMPREQUEST, {0, 0, 0}, SX_SEND | SX_WAIT | SX_RXPROGRESS, EXTCTRLDUMP,
                              LOADERROR, DumpMessageSize(8, kAllExtControlSetsSize));
  if (set >= static_cast<int>(kExtControlSetCount)) return std::nullopt;
  // The request carries the set in its last byte; the dump carries it in byte 6.
  return Request(EXTCTRLDUMPREQUEST, {1, 0, static_cast<uint8_t>(set)}, SX_SEND | SX_WAIT, EXTCTRLDUMP, LOADERROR,
                 DumpMessageSize(8, kExtControlSetSize));
}

SxRequest CSysExBuilder::AllDumpRequest() const {
  return Request(ALLDUMPREQUEST, {0}, SX_SEND | SX_WAIT | SX_RXPROGRESS, ALLDUMP, LOADERROR,
                 DumpMessageSize(7, AllDataSize(model_)));
}

std::optional<SxRequest> CSysExBuilder::WriteRequest(uint8_t function, int bank, int number) const {
  if (number < 0 || number > 127) return std::nullopt;
  if (function == PROGWRITEREQUEST && (bank < 0 || bank >= static_cast<int>(ProgramBankCount(model_))))
    return std::nullopt;
  if (function == COMBIWRITEREQUEST && (bank < 0 || bank >= static_cast<int>(kCombiBankCount))) return std::nullopt;
  if (function == MULTIWRITEREQUEST) bank = 0;
  else if (function != PROGWRITEREQUEST && function != COMBIWRITEREQUEST) return std::nullopt;
  return Request(function, {static_cast<uint8_t>(bank), static_cast<uint8_t>(number)}, SX_SEND | SX_WAIT,
                 WRITECOMPLETE, WRITEERROR, kReplySize);
}

std::optional<SxRequest> CSysExBuilder::Dump(std::vector<uint8_t> header, uint32_t dataSize, bool progress,
                                             const uint8_t* data, uint32_t size) const {
  if (data == nullptr || size != dataSize) return std::nullopt;
  SxRequest r;
  r.message = std::move(header);
  r.payload = data;
  r.payloadLength = size;
  r.flags = SX_SEND | SX_WAIT | (progress ? uint32_t{SX_TXPROGRESS} : 0u);
  r.transmitTotal = DumpMessageSize(static_cast<uint32_t>(r.message.size()), size);
  r.expectedSize = kReplySize;
  r.replyPattern = Header(LOADCOMPLETE);
  r.errorPattern = Header(LOADERROR);
  return r;
}

std::optional<SxRequest> CSysExBuilder::CurrentDump(uint8_t function, const uint8_t* data, uint32_t size) const {
  uint32_t expected = 0;
  switch (function) {
    case CURPROGDUMP:
      expected = kProgramSize;
      break;
    case CURCOMBIDUMP:
      expected = kCombiSize;
      break;
    case CURMULTIDUMP:
      expected = kMultiSize;
      break;
    case GLOBALDUMP:
      expected = kGlobalSize;
      break;
    default:
      return std::nullopt;
  }
  auto h = Header(function);
  h.push_back(0);
  return Dump(std::move(h), expected, false, data, size);
}

std::optional<SxRequest> CSysExBuilder::BankedDump(uint8_t function, uint8_t byte5, int banks, uint32_t oneSize,
                                                   int bank, int number, const uint8_t* data, uint32_t size) const {
  auto h = Header(function);
  h.push_back(byte5);
  const uint32_t bankSize = kSoundsPerBank * oneSize;
  if (bank < 0) {
    h.insert(h.end(), {0, 0});
    return Dump(std::move(h), static_cast<uint32_t>(banks) * bankSize, true, data, size);
  }
  if (bank >= banks || number > 127) return std::nullopt;
  if (number < 0) {
    h.insert(h.end(), {static_cast<uint8_t>(0x10 | bank), 0});
    return Dump(std::move(h), bankSize, true, data, size);
  }
  h.insert(h.end(), {static_cast<uint8_t>(0x20 | bank), static_cast<uint8_t>(number)});
  return Dump(std::move(h), oneSize, false, data, size);
}

std::optional<SxRequest> CSysExBuilder::ProgDump(int bank, int number, const uint8_t* data, uint32_t size) const {
  return BankedDump(PROGDUMP, model_ == kModelQ60 ? 1 : 0, static_cast<int>(ProgramBankCount(model_)), kProgramSize,
                    bank, number, data, size);
}

std::optional<SxRequest> CSysExBuilder::CombiDump(int bank, int number, const uint8_t* data, uint32_t size) const {
  return BankedDump(COMBIDUMP, 0, static_cast<int>(kCombiBankCount), kCombiSize, bank, number, data, size);
}

std::optional<SxRequest> CSysExBuilder::NumberedDump(uint8_t function, uint32_t count, uint32_t oneSize, int number,
                                                     const uint8_t* data, uint32_t size) const {
  auto h = Header(function);
  if (number < 0) {
    h.insert(h.end(), {0, 0, 0});
    return Dump(std::move(h), count * oneSize, true, data, size);
  }
  if (number >= static_cast<int>(count)) return std::nullopt;
  if (function == ARPPATDUMP)
    h.insert(h.end(), {kArpPatternOne, static_cast<uint8_t>(number >> 7), static_cast<uint8_t>(number & 0x7F)});
  else
    h.insert(h.end(), {1, static_cast<uint8_t>(number), 0});
  return Dump(std::move(h), oneSize, false, data, size);
}

std::optional<SxRequest> CSysExBuilder::MultiDump(int number, const uint8_t* data, uint32_t size) const {
  return NumberedDump(MULTIDUMP, kMultiCount, kMultiSize, number, data, size);
}

std::optional<SxRequest> CSysExBuilder::DrumkitDump(int kit, const uint8_t* data, uint32_t size) const {
  return NumberedDump(DRUMKITDUMP, kDrumKitCount, kDrumKitSize, kit, data, size);
}

std::optional<SxRequest> CSysExBuilder::ArpPatternDump(int pattern, const uint8_t* data, uint32_t size) const {
  return NumberedDump(ARPPATDUMP, kUserArpPatternCount, kArpPatternSize, pattern, data, size);
}

std::optional<SxRequest> CSysExBuilder::ExtControlDump(int set, const uint8_t* data, uint32_t size) const {
  return NumberedDump(EXTCTRLDUMP, kExtControlSetCount, kExtControlSetSize, set, data, size);
}

std::optional<SxRequest> CSysExBuilder::AllDump(const uint8_t* data, uint32_t size) const {
  auto h = Header(ALLDUMP);
  h.insert(h.end(), {static_cast<uint8_t>(model_ == kModelQ60 ? 1 : 0), 0});
  return Dump(std::move(h), AllDataSize(model_), true, data, size);
}

SxRequest CSysExBuilder::MasterVolume(int volume) const {
  const unsigned v = std::min<unsigned>(static_cast<unsigned>(volume), 16383);
  SxRequest r;
  r.message = {0xF0, 0x7F, g_, 0x04, 0x01, static_cast<uint8_t>(v & 0x7F), static_cast<uint8_t>(v >> 7), 0xF7};
  r.flags = SX_SEND;
  r.transmitTotal = 8;
  r.expectedSize = 1;
  return r;
}

SxRequest CSysExBuilder::ModeChange(int mode) const {
  return Request(MODECHANGE, {static_cast<uint8_t>(mode)}, SX_SEND | SX_WAIT, LOADCOMPLETE, LOADERROR, kReplySize);
}

SxRequest CSysExBuilder::ParameterChange(int sectionCode, int id, int value) const {
  uint8_t vh, vl;
  Put14(value, &vh, &vl);
  return Request(PARAMCHANGE,
                 {static_cast<uint8_t>(sectionCode), 0, static_cast<uint8_t>(id >> 8), 0, static_cast<uint8_t>(id), vh, vl},
                 SX_SEND | SX_WAIT, LOADCOMPLETE, LOADERROR, kReplySize);
}

SxRequest CSysExBuilder::DrumkitParameterChange(int kit, int key, int parameter, int value) const {
  uint8_t vh, vl;
  Put14(value, &vh, &vl);
  return Request(DRUMKITPARAMCHANGE,
                 {static_cast<uint8_t>(kit), static_cast<uint8_t>(key), 0, static_cast<uint8_t>(parameter), vh, vl},
                 SX_SEND | SX_WAIT, LOADCOMPLETE, LOADERROR, kReplySize);
}

SxRequest CSysExBuilder::ArppatParameterChange(int pattern, int parameter, int index, int value) const {
  uint8_t vh, vl;
  Put14(value, &vh, &vl);
  const uint8_t a = InRange(parameter, 6, 21) ? static_cast<uint8_t>(index) : 0;
  const uint8_t b = parameter == 5 ? static_cast<uint8_t>(index) : 0;
  return Request(ARPPATPARAMCHANGE,
                 {0, static_cast<uint8_t>(pattern >> 7), static_cast<uint8_t>(pattern), a, b, 0,
                  static_cast<uint8_t>(parameter), vh, vl},
                 SX_SEND | SX_WAIT, LOADCOMPLETE, LOADERROR, kReplySize);
}

SxRequest CSysExBuilder::ExtControlParameterChange(int set, int parameter, int value) const {
  uint8_t vh, vl;
  Put14(value, &vh, &vl);
  return Request(EXTCTRLPARAMCHANGE, {static_cast<uint8_t>(set), 0, static_cast<uint8_t>(parameter), vh, vl},
                 SX_SEND | SX_WAIT, LOADCOMPLETE, LOADERROR, kReplySize);
}

// ---- received dumps ----

uint32_t DumpHeaderLength(uint8_t function) {
  switch (function) {
    case CURPROGDUMP:
    case CURCOMBIDUMP:
    case CURMULTIDUMP:
    case GLOBALDUMP:
      return 6;
    case ALLDUMP:
      return 7;
    case PROGDUMP:
    case COMBIDUMP:
    case MULTIDUMP:
    case DRUMKITDUMP:
    case ARPPATDUMP:
    case EXTCTRLDUMP:
      return 8;
    default:
      return 0;
  }
}

namespace {

// Programs and combinations: kind << 4 | bank, then the number.
void ReadBankedTarget(DumpTarget& t, uint8_t kindBank, uint8_t number, int banks, uint32_t all, uint32_t bank,
                      uint32_t one) {
  const int kind = kindBank >> 4;
  if (kind == 0) {
    t.expectedSize = all;
    t.inRange = true;
  } else if (kind == 1) {
    t.bank = kindBank & 0x0F;
    t.expectedSize = bank;
    t.inRange = t.bank < banks;
  } else if (kind == 2) {
    t.bank = kindBank & 0x0F;
    t.number = number;
    t.expectedSize = one;
    t.inRange = t.bank < banks && t.number < static_cast<int>(kSoundsPerBank);
  }
}

// Multis, kits and sets: kind 1 is one item, anything else all of them.
void ReadNumberedTarget(DumpTarget& t, uint8_t kind, uint8_t number, uint32_t count, uint32_t size) {
  if (kind == 1) {
    t.number = number;
    t.expectedSize = size;
    t.inRange = static_cast<uint32_t>(number) < count;
  } else {
    t.expectedSize = count * size;
    t.inRange = true;
  }
}

}  // namespace

DumpTarget ReadDumpTarget(const uint8_t* header, uint32_t headerLength, int model) {
  DumpTarget t;
  if (headerLength < 6) return t;
  t.function = header[4];
  const uint32_t need = DumpHeaderLength(t.function);
  if (need == 0 || headerLength < need) return t;
  switch (t.function) {
    case CURPROGDUMP:
      t.expectedSize = kProgramSize, t.inRange = true;
      break;
    case CURCOMBIDUMP:
      t.expectedSize = kCombiSize, t.inRange = true;
      break;
    case CURMULTIDUMP:
      t.expectedSize = kMultiSize, t.inRange = true;
      break;
    case GLOBALDUMP:
      t.expectedSize = kGlobalSize, t.inRange = true;
      break;
    case ALLDUMP:
      t.expectedSize = AllDataSize(model), t.inRange = true;
      break;
    case PROGDUMP:
      ReadBankedTarget(t, header[6], header[7], static_cast<int>(ProgramBankCount(model)), AllProgramsSize(model),
                       kProgramBankSize, kProgramSize);
      break;
    case COMBIDUMP:
      ReadBankedTarget(t, header[6], header[7], static_cast<int>(kCombiBankCount), kAllCombisSize, kCombiBankSize,
                       kCombiSize);
      break;
    case MULTIDUMP:
      ReadNumberedTarget(t, header[5], header[6], kMultiCount, kMultiSize);
      break;
    case DRUMKITDUMP:
      ReadNumberedTarget(t, header[5], header[6], kDrumKitCount, kDrumKitSize);
      break;
    case EXTCTRLDUMP:
      ReadNumberedTarget(t, header[5], header[6], kExtControlSetCount, kExtControlSetSize);
      break;
    case ARPPATDUMP:
      if (header[5] < kArpPatternOne) {
        t.expectedSize = kAllArpPatternsSize;
        t.inRange = true;
      } else {
        t.number = header[6] * 128 + header[7];
        t.expectedSize = kArpPatternSize;
        t.inRange = t.number < static_cast<int>(kUserArpPatternCount);
      }
      break;
    default:
      break;
  }
  return t;
}

// ---- texts ----

std::string ModeName(int mode) {
  switch (mode) {
    case kModeCombiPlay:
      return "COMBIPLAY";
    case kModeCombiEdit:
      return "COMBIEDIT";
    case kModeProgramPlay:
      return "PROGPLAY";
    case kModeProgramEdit:
      return "PROGEDIT";
    case kModeMulti:
      return "MULTI";
    case kModeGlobal:
      return "GLOBAL";
    default: {
      char text[8];
      snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(mode) & 0xFF);
      return text;
    }
  }
}

const char* WriteErrorText(uint8_t reason) {
  switch (reason) {
    case 0:
      return "Rcv: WRITEERROR - Dest Memory is protected (code %u)\n";
    case 1:
      return "Rcv: WRITEERROR - Dest Bank/Prog is not exist (code %u)\n";
    case 2:
      return "Rcv: WRITEERROR - The mode is wrong (code %u)\n";
    case 0x40:
      return "Rcv: WRITEERROR - Another type error (code %u)\n";
    default:
      return "Rcv: WRITEERROR - Undefined type error (code %u)\n";
  }
}

const char* LoadErrorText(uint8_t reason) {
  switch (reason) {
    case 0:
      return "Rcv: LOADERROR - Dest Memory is protected (code %u)\n";
    case 1:
      return "Rcv: LOADERROR - Dest Bank/Prog/Param is not exist (code %u)\n";
    case 2:
      return "Rcv: LOADERROR - The mode is wrong (code %u)\n";
    case 3:
      return "Rcv: LOADERROR - Memory over flow (code %u)\n";
    case 0x40:
      return "Rcv: LOADERROR - Another type error (code %u)\n";
    default:
      return "Rcv: LOADERROR - Undefined type error (code %u)\n";
  }
}

const char* FormatErrorText(uint8_t reason) {
  switch (reason) {
    case 0:
      return "Rcv: FORMATERROR - Received Data Length is wrong (code %u)\n";
    case 1:
      return "Rcv: FORMATERROR - Received Function code is not registered (code %u)\n";
    case 0x40:
      return "Rcv: FORMATERROR - Another type error (code %u)\n";
    default:
      return "Rcv: FORMATERROR - Undefined type error (code %u)\n";
  }
}

}  // namespace Q27Q0
