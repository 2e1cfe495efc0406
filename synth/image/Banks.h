#pragma once
// Banks and sounds: a uniform, index-based view of the stored sounds for the browsers,
// the write and rename dialogs and the file code. A bank list per kind (programs,
// combinations, multis) and one bank per global array (drum kits, arpeggio patterns,
// external-control sets). They hold pointers only; the bytes stay in the data image,
// the GM banks or the constant preset data.
#include <cstdint>
#include <deque>
#include <string>

namespace Q27Q0 {

// The interfaces carry no virtual destructor: the objects belong to their containers
// and are never deleted through them.
class ISound {
 public:
  // The name: the first bytes up to, not including, the first byte outside 32..127, at
  // most 16; trailing blanks of a blank-padded name remain.
  virtual std::string GetName() const = 0;
  virtual int32_t GetSize() const = 0;
  // Bytes copied: none when the position is negative or not below the size, the length
  // is not positive or the buffer is null; otherwise the length cut to size - position.
  virtual int32_t Read(void* dest, int32_t position, int32_t length) const = 0;
  // As Read; a read-only sound (GM programs, preset patterns) takes nothing.
  virtual int32_t Write(const void* src, int32_t position, int32_t length) = 0;

 protected:
  ~ISound() = default;
};

class IBank {
 public:
  virtual const char* GetName() const = 0;
  virtual int32_t GetCount() const = 0;
  // Null when the index is outside the bank.
  virtual ISound* GetSound(int32_t index) = 0;

 protected:
  ~IBank() = default;
};

class IBankList {
 public:
  virtual int32_t GetCount() const = 0;
  // Null when the index is outside the list.
  virtual IBank* GetBank(int32_t index) = 0;

 protected:
  ~IBankList() = default;
};

class CSoundImpl final : public ISound {
 public:
  CSoundImpl(uint8_t* data, int32_t size) : data_(data), size_(size < 0 ? 0 : size), readOnly_(false) {}
  CSoundImpl(const uint8_t* data, int32_t size)
      : data_(const_cast<uint8_t*>(data)), size_(size < 0 ? 0 : size), readOnly_(true) {}

  std::string GetName() const override;
  int32_t GetSize() const override { return size_; }
  int32_t Read(void* dest, int32_t position, int32_t length) const override;
  int32_t Write(const void* src, int32_t position, int32_t length) override;

  const uint8_t* Data() const { return data_; }
  bool IsReadOnly() const { return readOnly_; }

 private:
  // The bytes to copy at position, 0 when the request is refused.
  int32_t Span(int32_t position, int32_t length) const;

  uint8_t* data_;  // never written through when readOnly_
  int32_t size_;
  bool readOnly_;
};

class CBankImpl final : public IBank {
 public:
  explicit CBankImpl(std::string name) : name_(std::move(name)) {}

  const char* GetName() const override { return name_.c_str(); }
  int32_t GetCount() const override { return static_cast<int32_t>(sounds_.size()); }
  ISound* GetSound(int32_t index) override;

  // Appends count sounds of total / count bytes each at data, data + size, ...; returns
  // the size (0 and nothing appended when count is not positive). Constant data gives
  // read-only sounds.
  int32_t AddSounds(int32_t count, uint8_t* data, int32_t total);
  int32_t AddSounds(int32_t count, const uint8_t* data, int32_t total);

 private:
  template <class Byte>
  int32_t Append(int32_t count, Byte* data, int32_t total);

  std::string name_;
  std::deque<CSoundImpl> sounds_;  // a deque: sounds already handed out stay put
};

class CBankListImpl final : public IBankList {
 public:
  int32_t GetCount() const override { return static_cast<int32_t>(banks_.size()); }
  IBank* GetBank(int32_t index) override;

  // Appends bankCount banks of soundsPerBank sounds, total / bankCount bytes each, named
  // in order from names, a packed list of zero-terminated texts ending with an empty one
  // ("A\0B\0"; banks past its end stay unnamed). Returns the
  // bytes per bank (0 and nothing appended when bankCount is not positive). Later calls
  // continue after the banks already there.
  int32_t AddBanks(int32_t bankCount, int32_t soundsPerBank, const char* names, uint8_t* data, int32_t total);
  int32_t AddBanks(int32_t bankCount, int32_t soundsPerBank, const char* names, const uint8_t* data, int32_t total);

 private:
  template <class Byte>
  int32_t Append(int32_t bankCount, int32_t soundsPerBank, const char* names, Byte* data, int32_t total);

  std::deque<CBankImpl> banks_;
};

// Pages treat a program bank as a GM bank when its name is exactly "G" or "g(d)"; they
// count its programs from 1.
bool IsGMBankName(const char* name);

}  // namespace Q27Q0
