#pragma once
// Accessors read and write one parameter field inside a block of bytes. They hold
// nothing but the field's layout: the caller passes the block and the row's byte offset
// on every call, so one object serves every row, section and sound of that layout.
// A null block or a negative offset is refused: reads give 0, writes change nothing.
#include <cstdint>
#include <vector>

#include "synth/params/DisplayText.h"

namespace Q27Q0 {

class IAccessor {
 public:
  virtual ~IAccessor() = default;
};

// Numbers. The raw value is the stored code (what goes to the instrument); the value is
// what the converter shows, the same unless the accessor maps it.
class IAccessorI : public IAccessor {
 public:
  virtual int32_t GetRaw(const uint8_t* data, int32_t offset) const = 0;
  // Writes the field, keeping every other bit, and returns the raw value read back.
  virtual int32_t SetRaw(uint8_t* data, int32_t offset, int32_t raw) const = 0;
  virtual int32_t Get(const uint8_t* data, int32_t offset) const { return GetRaw(data, offset); }
  // Writes and returns the value read back.
  virtual int32_t Set(uint8_t* data, int32_t offset, int32_t value) const { return SetRaw(data, offset, value); }
};

// Texts.
class IAccessorS : public IAccessor {
 public:
  virtual DisplayText GetString(const uint8_t* data, int32_t offset) const = 0;
  // Writes the text (null counts as empty) and returns the stored text read back.
  virtual DisplayText SetString(uint8_t* data, int32_t offset, const char* text) const = 0;
};

inline const IAccessorI* NumericAccessor(const IAccessor* a) { return dynamic_cast<const IAccessorI*>(a); }
inline const IAccessorS* TextAccessor(const IAccessor* a) { return dynamic_cast<const IAccessorS*>(a); }

inline bool IsRefusedField(const void* data, int32_t offset) { return data == nullptr || offset < 0; }

// Bits lowBit..highBit of a field; bit 0 is the least significant bit of the field's last
// byte. A range with highBit below lowBit has no bits.
struct BitRange {
  uint32_t mask;
  uint32_t shift;
  uint32_t sign;  // the sign bit of a signed field, after the shift
  BitRange(unsigned lowBit, unsigned highBit);
};

// A bit field in Bytes bytes, big-endian: the first byte holds the most significant bits.
// Signed fields hold two's complement values of their width.
template <int Bytes, bool Signed>
class CAccessorBitField : public IAccessorI {
 public:
  CAccessorBitField(unsigned lowBit, unsigned highBit) : bits_(lowBit, highBit) {}

  int32_t GetRaw(const uint8_t* data, int32_t offset) const override {
    if (IsRefusedField(data, offset)) return 0;
    const uint32_t f = (ReadWord(data + offset) & bits_.mask) >> bits_.shift;
    return static_cast<int32_t>(Signed ? (bits_.sign ^ f) - bits_.sign : f);
  }

  int32_t SetRaw(uint8_t* data, int32_t offset, int32_t raw) const override {
    if (IsRefusedField(data, offset)) return 0;
    uint32_t v = static_cast<uint32_t>(raw);
    if (Signed) v = (v + bits_.sign) ^ bits_.sign;
    WriteField(data + offset, v);
    return GetRaw(data, offset);
  }

  const BitRange& Bits() const { return bits_; }

 protected:
  static uint32_t ReadWord(const uint8_t* p) {
    uint32_t w = 0;
    for (int i = 0; i < Bytes; ++i) w = (w << 8) | p[i];
    return w;
  }
  // Each byte takes its part of v << shift under its part of the mask.
  void WriteField(uint8_t* p, uint32_t v) const {
    const uint32_t w = v << bits_.shift;
    for (int i = 0; i < Bytes; ++i) {
      const unsigned byteShift = 8u * static_cast<unsigned>(Bytes - 1 - i);
      const uint32_t m = (bits_.mask >> byteShift) & 0xFFu;
      p[i] = static_cast<uint8_t>((p[i] & ~m) | ((w >> byteShift) & m));
    }
  }

  BitRange bits_;
};

class CAccessorUBF8 : public CAccessorBitField<1, false> {
  using CAccessorBitField::CAccessorBitField;
};
class CAccessorSBF8 : public CAccessorBitField<1, true> {
  using CAccessorBitField::CAccessorBitField;
};
class CAccessorUBF16 : public CAccessorBitField<2, false> {
  using CAccessorBitField::CAccessorBitField;
};
class CAccessorSBF16 : public CAccessorBitField<2, true> {
  using CAccessorBitField::CAccessorBitField;
};
class CAccessorUBF24 : public CAccessorBitField<3, false> {
  using CAccessorBitField::CAccessorBitField;
};

// A combination track's status: the instrument never stores the code 2, so values
// 0, 1, 2, 3 ... are stored as 0, 1, 3, 4 ... (a stored 2 reads as 2).
class CAccessorCMBSTS : public CAccessorBitField<1, false> {
 public:
  using CAccessorBitField::CAccessorBitField;
  int32_t GetRaw(const uint8_t* data, int32_t offset) const override;
  int32_t SetRaw(uint8_t* data, int32_t offset, int32_t raw) const override;
};

// Bank x 128 + program: the program in the first byte (7 bits), the bank in the second.
// The raw banks are A=0 to E=4, G=5 and g(d)=6 on both models. Model 1 has no bank E,
// so its values skip it: A-D 0..511, G 512..639, g(d) 640..767.
class CAccessorBNKPGM : public IAccessorI {
 public:
  explicit CAccessorBNKPGM(int model) : model_(model) {}
  int32_t GetRaw(const uint8_t* data, int32_t offset) const override;
  int32_t SetRaw(uint8_t* data, int32_t offset, int32_t raw) const override;
  int32_t Get(const uint8_t* data, int32_t offset) const override;
  int32_t Set(uint8_t* data, int32_t offset, int32_t value) const override;
  int Model() const { return model_; }

 private:
  int model_;
};

// A list row: the value is the index of the stored code in the row's list of codes.
template <class B>
class CAccessorMapped : public B {
 public:
  template <typename... Layout>
  explicit CAccessorMapped(std::vector<int32_t> codes, Layout... layout) : B(layout...), codes_(std::move(codes)) {}

  // The position of the stored code; 0 when it is not in the list.
  int32_t Get(const uint8_t* data, int32_t offset) const override {
    if (IsRefusedField(data, offset)) return 0;
    return IndexOf(this->GetRaw(data, offset));
  }
  // Stores code[index] (code 0 for an index outside the list) and returns the
  // position of the code read back.
  int32_t Set(uint8_t* data, int32_t offset, int32_t index) const override {
    if (IsRefusedField(data, offset)) return 0;
    const bool inList = index >= 0 && static_cast<size_t>(index) < codes_.size();
    return IndexOf(this->SetRaw(data, offset, inList ? codes_[static_cast<size_t>(index)] : 0));
  }

  const std::vector<int32_t>& Codes() const { return codes_; }

 private:
  int32_t IndexOf(int32_t code) const {
    for (size_t i = 0; i < codes_.size(); ++i)
      if (codes_[i] == code) return static_cast<int32_t>(i);
    return 0;
  }
  std::vector<int32_t> codes_;
};

// Which of an inner list's values are allowed: bit i stands for inner value i.
class CSparseBitSet {
 public:
  explicit CSparseBitSet(int32_t bitCount = 0);
  int32_t BitCount() const { return bitCount_; }
  bool Test(int32_t i) const;
  void Set(int32_t i, bool on);
  // Number of set bits.
  int32_t AllowedCount() const;
  // Number of set bits below i.
  int32_t CountBelow(int32_t i) const;
  // Index of the n-th set bit counting from 0; -1 when there are fewer.
  int32_t NthSet(int32_t n) const;
  // Inner value to wrapped number: the set bits below it when its own bit is set, else 0.
  int32_t Wrap(int32_t inner) const { return Test(inner) ? CountBelow(inner) : 0; }
  // Wrapped number to inner value: the n-th set bit, 0 when there are fewer.
  int32_t Unwrap(int32_t n) const {
    const int32_t i = NthSet(n);
    return i < 0 ? 0 : i;
  }

 private:
  std::vector<uint32_t> words_;
  int32_t bitCount_;
};

// Hides the disallowed values of an inner accessor. The bit set belongs to the caller
// and must outlive the wrapper; the matching converter wrapper reads the same set.
class CAccessorSparseWrap : public IAccessorI {
 public:
  CAccessorSparseWrap(const IAccessorI* inner, const CSparseBitSet* allowed) : inner_(inner), allowed_(allowed) {}
  int32_t GetRaw(const uint8_t* data, int32_t offset) const override;
  int32_t SetRaw(uint8_t* data, int32_t offset, int32_t raw) const override;
  int32_t Get(const uint8_t* data, int32_t offset) const override;
  int32_t Set(uint8_t* data, int32_t offset, int32_t value) const override;

 private:
  const IAccessorI* inner_;
  const CSparseBitSet* allowed_;
};

// Names: a field of N characters padded with blanks. The read stops at the first byte
// outside 32..127.
template <int N>
class CAccessorStr : public IAccessorS {
 public:
  DisplayText GetString(const uint8_t* data, int32_t offset) const override {
    if (IsRefusedField(data, offset)) return DisplayText();
    char text[N];
    int n = 0;
    for (; n < N && data[offset + n] >= 32 && data[offset + n] <= 127; ++n) text[n] = static_cast<char>(data[offset + n]);
    for (int i = n; i < N; ++i) text[i] = ' ';
    return DisplayText(std::string_view(text, N));
  }
  DisplayText SetString(uint8_t* data, int32_t offset, const char* text) const override {
    if (IsRefusedField(data, offset)) return DisplayText();
    int n = 0;
    for (; text && n < N && text[n] != '\0'; ++n) data[offset + n] = static_cast<uint8_t>(text[n]);
    for (; n < N; ++n) data[offset + n] = ' ';
    return GetString(data, offset);
  }
};

// Port names: a field of N characters padded with zeros; read without trailing blanks
// and zeros.
template <int N>
class CAccessorStrVZ : public IAccessorS {
 public:
  DisplayText GetString(const uint8_t* data, int32_t offset) const override {
    if (IsRefusedField(data, offset)) return DisplayText();
    const char* field = reinterpret_cast<const char*>(data + offset);
    int n = N;
    while (n > 0 && (field[n - 1] == ' ' || field[n - 1] == '\0')) --n;
    return DisplayText(std::string_view(field, static_cast<size_t>(n)));
  }
  DisplayText SetString(uint8_t* data, int32_t offset, const char* text) const override {
    if (IsRefusedField(data, offset)) return DisplayText();
    for (int i = 0; i < N; ++i) data[offset + i] = 0;
    for (int i = 0; text && i < N && text[i] != '\0'; ++i) data[offset + i] = static_cast<uint8_t>(text[i]);
    return GetString(data, offset);
  }
};

}  // namespace Q27Q0
