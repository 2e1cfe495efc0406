#pragma once
// The wire format of the instrument's System Exclusive messages: function codes, 14-bit
// signed values, 7-bit packing of dump data, every request, dump and change the link
// sends with the session it runs in, and what a received dump header says.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "synth/image/DataImageLayout.h"

namespace Q27Q0 {

enum SysExFunction : uint8_t {
  // requests
  MODEREQUEST = 0x12,
  CURPROGDUMPREQUEST = 0x10,
  PROGDUMPREQUEST = 0x1C,
  CURCOMBIDUMPREQUEST = 0x19,
  COMBIDUMPREQUEST = 0x1D,
  CURMULTIDUMPREQUEST = 0x16,
  MULTIDUMPREQUEST = 0x18,
  GLOBALDUMPREQUEST = 0x0E,
  DRUMKITDUMPREQUEST = 0x0D,
  ARPPATDUMPREQUEST = 0x34,
  EXTCTRLDUMPREQUEST = 0x1E,
  ALLDUMPREQUEST = 0x0F,
  PROGWRITEREQUEST = 0x11,
  COMBIWRITEREQUEST = 0x1A,
  MULTIWRITEREQUEST = 0x17,
  // dumps
  CURPROGDUMP = 0x40,
  PROGDUMP = 0x4C,
  CURCOMBIDUMP = 0x49,
  COMBIDUMP = 0x4D,
  CURMULTIDUMP = 0x4A,
  MULTIDUMP = 0x48,
  GLOBALDUMP = 0x51,
  DRUMKITDUMP = 0x52,
  ARPPATDUMP = 0x69,
  EXTCTRLDUMP = 0x6E,
  ALLDUMP = 0x50,
  // others
  MODEDATA = 0x42,
  MODECHANGE = 0x4E,
  PARAMCHANGE = 0x41,
  DRUMKITPARAMCHANGE = 0x53,
  ARPPATPARAMCHANGE = 0x6D,
  EXTCTRLPARAMCHANGE = 0x6F,
  WRITECOMPLETE = 0x21,
  WRITEERROR = 0x22,
  LOADCOMPLETE = 0x23,
  LOADERROR = 0x24,
  FORMATERROR = 0x26,
};

constexpr uint8_t kManufacturer = 0x42;
constexpr uint8_t kFamily = 0x7A;
// The kind byte of one arpeggio pattern; any smaller value means all of them.
constexpr uint8_t kArpPatternOne = 0x40;

enum SxSessionFlags : uint32_t {
  SX_SEND = 1,        // the transmit thread sends the message
  SX_TXPROGRESS = 2,  // show transmit progress
  SX_WAIT = 4,        // wait for a reply
  SX_RXPROGRESS = 8,  // show receive progress
};

// ---- values ----

// A signed value as two 7-bit bytes, high first (14-bit two's complement).
void Put14(int value, uint8_t* high, uint8_t* low);
// -8192 to 8191.
int Get14(uint8_t high, uint8_t low);

// ---- 7-bit packing ----

// Bytes that n data bytes take on the wire: a top-bits byte before every group of 7.
constexpr size_t PackedSize(size_t n) { return 8 * (n / 7) + (n % 7 != 0 ? n % 7 + 1 : 0); }
// The data bytes that packed bytes carry (the inverse of PackedSize for valid sizes).
constexpr size_t UnpackedSize(size_t packed) { return 7 * (packed / 8) + (packed % 8 > 1 ? packed % 8 - 1 : 0); }

// Packs a block on the fly into whatever room the caller has, so a dump of almost 1 MB
// goes out in small pieces without a second copy.
class C7BitPackStream {
 public:
  C7BitPackStream(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // Writes up to room packed bytes into out; returns how many.
  size_t Read(uint8_t* out, size_t room);
  bool Done() const { return pos_ == size_ && groupPos_ == groupLen_; }

 private:
  void NextGroup();
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  uint8_t group_[8] = {};
  size_t groupLen_ = 0;
  size_t groupPos_ = 0;
};

// Unpacks packed bytes as they arrive; a short last group is unpacked by Finish. Data
// beyond the cap is dropped and remembered as overflow.
class C7BitUnpacker {
 public:
  void Reset(size_t cap);
  void Reserve(size_t bytes) { out_.reserve(bytes); }
  void Feed(const uint8_t* packed, size_t n);
  void Finish();
  std::span<const uint8_t> Data() const { return {out_.data(), out_.size()}; }
  bool Overflow() const { return overflow_; }
  // Bytes the data held in all, also those past the cap.
  size_t TotalSize() const { return out_.size() + dropped_; }

 private:
  // Growing the output leaves the new bytes unset: the unpacking writes every one of
  // them, and zeroing a whole image first would cost as much again.
  template <typename T>
  struct UnsetAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
      using other = UnsetAllocator<U>;
    };
    template <typename U>
    void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
  };

  void Emit(uint8_t byte);
  // The bytes of the group gathered so far (a short one at the end), and a fresh group.
  void EmitGroup();
  std::vector<uint8_t, UnsetAllocator<uint8_t>> out_;
  uint8_t group_[8] = {};
  size_t fill_ = 0;
  size_t cap_ = 0;
  bool overflow_ = false;
  size_t dropped_ = 0;
};

// Whole-block helpers.
std::vector<uint8_t> Pack7(const uint8_t* data, size_t size);
std::vector<uint8_t> Unpack7(const uint8_t* packed, size_t size);

// ---- messages the link sends ----

// One operation on the wire: the message (header bytes; whole message when there is no
// payload), the data the transmit thread packs behind it, the session flags and the
// reply that ends it. Sizes are whole messages with F0 and F7 and only scale progress.
struct SxRequest {
  std::vector<uint8_t> message;
  const uint8_t* payload = nullptr;
  uint32_t payloadLength = 0;
  uint32_t flags = 0;
  uint32_t transmitTotal = 0;
  uint32_t expectedSize = 0;
  std::vector<uint8_t> replyPattern;  // FF matches any byte
  std::vector<uint8_t> errorPattern;
  // Sent even after Cancel (the switch back to the editor's mode).
  bool evenAfterCancel = false;
};

// Builds the link's messages for one global channel and model. Arguments outside what
// the instrument has give no request.
class CSysExBuilder {
 public:
  CSysExBuilder(uint8_t globalChannel, int model) : g_(globalChannel & 0x0F), model_(model) {}

  std::vector<uint8_t> Header(uint8_t function) const;

  static SxRequest IdentityRequest();
  SxRequest ModeRequest() const;
  SxRequest CurrentDumpRequest(uint8_t function) const;  // CURPROG/CURCOMBI/CURMULTI/GLOBAL
  std::optional<SxRequest> ProgDumpRequest(int bank, int number) const;
  std::optional<SxRequest> CombiDumpRequest(int bank, int number) const;
  std::optional<SxRequest> MultiDumpRequest(int number) const;
  std::optional<SxRequest> DrumkitDumpRequest(int kit) const;
  std::optional<SxRequest> ArpPatternDumpRequest(int pattern) const;
  std::optional<SxRequest> ExtControlDumpRequest(int set) const;
  SxRequest AllDumpRequest() const;
  std::optional<SxRequest> WriteRequest(uint8_t function, int bank, int number) const;

  // Dumps: the data must have exactly the size of what the header announces.
  std::optional<SxRequest> CurrentDump(uint8_t function, const uint8_t* data, uint32_t size) const;
  std::optional<SxRequest> ProgDump(int bank, int number, const uint8_t* data, uint32_t size) const;
  std::optional<SxRequest> CombiDump(int bank, int number, const uint8_t* data, uint32_t size) const;
  std::optional<SxRequest> MultiDump(int number, const uint8_t* data, uint32_t size) const;
  std::optional<SxRequest> DrumkitDump(int kit, const uint8_t* data, uint32_t size) const;
  std::optional<SxRequest> ArpPatternDump(int pattern, const uint8_t* data, uint32_t size) const;
  std::optional<SxRequest> ExtControlDump(int set, const uint8_t* data, uint32_t size) const;
  std::optional<SxRequest> AllDump(const uint8_t* data, uint32_t size) const;

  SxRequest MasterVolume(int volume) const;
  SxRequest ModeChange(int mode) const;
  SxRequest ParameterChange(int sectionCode, int id, int value) const;
  SxRequest DrumkitParameterChange(int kit, int key, int parameter, int value) const;
  SxRequest ArppatParameterChange(int pattern, int parameter, int index, int value) const;
  SxRequest ExtControlParameterChange(int set, int parameter, int value) const;

 private:
  SxRequest Request(uint8_t function, std::vector<uint8_t> args, uint32_t flags, uint8_t reply, int error,
                    uint32_t expected) const;
  std::optional<SxRequest> BankedDump(uint8_t function, uint8_t byte5, int banks, uint32_t oneSize, int bank,
                                      int number, const uint8_t* data, uint32_t size) const;
  std::optional<SxRequest> NumberedDump(uint8_t function, uint32_t count, uint32_t oneSize, int number,
                                        const uint8_t* data, uint32_t size) const;
  std::optional<SxRequest> Dump(std::vector<uint8_t> header, uint32_t dataSize, bool progress, const uint8_t* data,
                                uint32_t size) const;
  uint8_t g_;
  int model_;
};

// ---- what a received dump says ----

// Header length of a dump function (6, 7 or 8 bytes from F0), 0 for other functions.
uint32_t DumpHeaderLength(uint8_t function);

// The target of a received dump, read from its complete header. bank and number are −1
// for "all"; expectedSize is 0 for a kind the instrument does not send; inRange is
// false for banks or numbers the data image does not have.
struct DumpTarget {
  uint8_t function = 0;
  int bank = -1;
  int number = -1;
  uint32_t expectedSize = 0;
  bool inRange = false;
};
DumpTarget ReadDumpTarget(const uint8_t* header, uint32_t headerLength, int model);

// Whole message sizes with F0 and F7.
constexpr uint32_t DumpMessageSize(uint32_t headerLength, uint32_t dataSize) {
  return headerLength + static_cast<uint32_t>(PackedSize(dataSize)) + 1;
}

// ---- texts ----
std::string ModeName(int mode);
const char* WriteErrorText(uint8_t reason);
const char* LoadErrorText(uint8_t reason);
const char* FormatErrorText(uint8_t reason);

}  // namespace Q27Q0
