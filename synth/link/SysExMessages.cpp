#include "synth/link/SysExMessages.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "synth/image/SynthMode.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

namespace {

static_assert(std::endian::native == std::endian::little, "the group codecs read bytes as little-endian words");

constexpr uint64_t kLow7 = 0x007F7F7F7F7F7F7Full;  // the seven data bytes, top bits cleared

// Seven bytes to one group: the top bits gathered into the first byte (bit i of byte i),
// the seven bytes behind it without them. Whole words, one multiply to gather.
inline void PackGroup(const uint8_t* in, uint8_t* out, bool wholeWord) {
  uint64_t w = 0;
  // Eight bytes at once where the eighth may be read (a narrower load stalls the word).
  if (wholeWord) memcpy(&w, in, 8);
  else memcpy(&w, in, 7);
  const uint64_t tops = (w >> 7) & 0x0001010101010101ull;
  const uint64_t top = (tops * 0x0102040810204080ull) >> 56;
  const uint64_t group = ((w & kLow7) << 8) | top;
  memcpy(out, &group, 8);
}

// One group back to seven bytes; the multiply spreads bit i of the first byte to bit 7
// of byte i (no two of its terms meet, so nothing carries).
inline void UnpackGroup(const uint8_t* in, uint8_t* out) {
  uint64_t w;
  memcpy(&w, in, 8);
  const uint64_t tops = ((w & 0x7F) * 0x0002040810204080ull) & 0x0080808080808080ull;
  const uint64_t bytes = ((w >> 8) & kLow7) | tops;
  memcpy(out, &bytes, 7);
}

#if defined(__x86_64__)
// Four groups a step in 256-bit lanes, two groups per 128-bit half, for processors that
// have them. Each answers how many groups it did; it leaves at least one group to the
// word codecs, because its loads and stores reach two bytes past the groups it does.
const bool kHasAvx2 = __builtin_cpu_supports("avx2");

__attribute__((target("avx2"))) size_t PackGroupsAvx2(const uint8_t* in, uint8_t* out, size_t groups) {
  // Each half: the group's seven bytes behind an empty first byte, twice.
  const __m256i spread = _mm256_broadcastsi128_si256(
      _mm_setr_epi8(-128, 0, 1, 2, 3, 4, 5, 6, -128, 7, 8, 9, 10, 11, 12, 13));
  // Bit i of the first byte stands for byte i + 1; the sum of the set ones is the byte.
  const __m256i weights = _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 1, 2, 4, 8, 16, 32, 64, 0, 1, 2, 4, 8, 16, 32, 64));
  const __m256i low7 = _mm256_set1_epi8(0x7F);
  size_t done = 0;
  for (; done + 5 <= groups; done += 4, in += 28, out += 32) {
    const __m256i raw = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 14)), 1);
    const __m256i bytes = _mm256_shuffle_epi8(raw, spread);
    const __m256i high = _mm256_cmpgt_epi8(_mm256_setzero_si256(), bytes);  // top bit set
    const __m256i tops = _mm256_sad_epu8(_mm256_and_si256(high, weights), _mm256_setzero_si256());
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_or_si256(_mm256_and_si256(bytes, low7), tops));
  }
  return done;
}

__attribute__((target("avx2"))) size_t UnpackGroupsAvx2(const uint8_t* in, uint8_t* out, size_t groups) {
  const __m256i gather = _mm256_broadcastsi128_si256(
      _mm_setr_epi8(1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, -128, -128));
  // Each output byte's top bit: bit i of its group's first byte.
  const __m256i firsts = _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 8, 8, 8, 8, 8, 8, 8, -128, -128));
  const __m256i bits = _mm256_broadcastsi128_si256(_mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, 1, 2, 4, 8, 16, 32, 64, 0, 0));
  const __m256i low7 = _mm256_set1_epi8(0x7F);
  const __m256i top = _mm256_set1_epi8(-128);
  size_t done = 0;
  for (; done + 5 <= groups; done += 4, in += 32, out += 28) {
    const __m256i raw = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    const __m256i data = _mm256_and_si256(_mm256_shuffle_epi8(raw, gather), low7);
    const __m256i own = _mm256_and_si256(_mm256_shuffle_epi8(raw, firsts), bits);
    const __m256i high = _mm256_and_si256(_mm256_cmpeq_epi8(own, bits), top);
    const __m256i bytes = _mm256_or_si256(data, high);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(bytes));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 14), _mm256_extracti128_si256(bytes, 1));
  }
  return done;
}
#endif

}  // namespace

void C7BitPackStream::NextGroup() {
  const size_t n = std::min<size_t>(7, size_ - pos_);
  uint8_t top = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = data_[pos_ + i];
    top |= static_cast<uint8_t>((b >> 7) << i);
    group_[1 + i] = b & 0x7F;
  }
  group_[0] = top;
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
      const uint8_t* in = data_ + pos_;
      uint8_t* o = out + written;
      size_t k = 0;
#if defined(__x86_64__)
      if (kHasAvx2) {
        k = PackGroupsAvx2(in, o, groups);
        in += 7 * k, o += 8 * k;
      }
#endif
      for (; k < groups; ++k, in += 7, o += 8) PackGroup(in, o, data_ + size_ - in >= 8);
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
        uint8_t* o = out_.data() + at;
        size_t k = 0;
#if defined(__x86_64__)
        if (kHasAvx2) {
          k = UnpackGroupsAvx2(packed + i, o, groups);
          i += 8 * k, o += 7 * k;
        }
#endif
        for (; k < groups; ++k, i += 8, o += 7) UnpackGroup(packed + i, o);
        continue;
      }
    }
    group_[fill_++] = packed[i++];
    if (fill_ == 8) {
      for (int k = 0; k < 7; ++k) Emit(static_cast<uint8_t>((group_[1 + k] & 0x7F) | ((group_[0] >> k) & 1) << 7));
      fill_ = 0;
    }
  }
}

void C7BitUnpacker::Finish() {
  for (size_t k = 0; k + 1 < fill_; ++k)
    Emit(static_cast<uint8_t>((group_[1 + k] & 0x7F) | ((group_[0] >> k) & 1) << 7));
  fill_ = 0;
}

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
