#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "synth/params/Accessors.h"

namespace Q27Q0 {
namespace {

using Block = std::array<uint8_t, 8>;

std::string Hex(const Block& b) {
  std::string s;
  char buf[4];
  for (uint8_t x : b) {
    snprintf(buf, sizeof buf, "%02X ", x);
    s += buf;
  }
  return s;
}

std::unique_ptr<IAccessorI> MakeBitField(int kind, unsigned lo, unsigned hi) {
  switch (kind) {
    case 2: return std::make_unique<CAccessorUBF8>(lo, hi);
    case 3: return std::make_unique<CAccessorSBF8>(lo, hi);
    case 4: return std::make_unique<CAccessorUBF16>(lo, hi);
    case 5: return std::make_unique<CAccessorSBF16>(lo, hi);
    case 6: return std::make_unique<CAccessorUBF24>(lo, hi);
    case 8: return std::make_unique<CAccessorCMBSTS>(lo, hi);
  }
  return nullptr;
}

// Every case writes at offset 2 of a block whose other bytes hold a pattern, so that a
// write spilling into a neighbour byte or bit shows in the whole block.
TEST(BitFieldAccessor, WritesOnlyItsBitsAndReadsBack) {
  struct Case {
    const char* what;
    int kind;
    unsigned lo, hi;
    Block before;
    int32_t value;
    Block after;
    int32_t readBack;
  } cases[] = {
      {"unsigned low nibble keeps the high nibble", 2, 0, 3, {0xA5, 0xA5, 0xF0, 0xA5}, 9, {0xA5, 0xA5, 0xF9, 0xA5}, 9},
      {"unsigned middle bits", 2, 2, 4, {0, 0, 0xFF, 0}, 0, {0, 0, 0xE3, 0}, 0},
      {"unsigned value wider than the field is cut", 2, 0, 3, {0, 0, 0xA0, 0}, 0x1F, {0, 0, 0xAF, 0}, 15},
      {"signed 7-bit -1 is 0x7F, bit 7 kept", 3, 0, 6, {0, 0, 0x80, 0}, -1, {0, 0, 0xFF, 0}, -1},
      {"signed 8-bit -64 is 0xC0", 3, 0, 7, {0, 0, 0, 0}, -64, {0, 0, 0xC0, 0}, -64},
      {"signed 8-bit 127", 3, 0, 7, {0, 0, 0, 0}, 127, {0, 0, 0x7F, 0}, 127},
      {"signed bits 5-7 -4", 3, 5, 7, {0, 0, 0x1F, 0}, -4, {0, 0, 0x9F, 0}, -4},
      {"16 bits: high byte first", 4, 0, 15, {0xEE, 0xEE, 0, 0, 0xEE}, 0x1234, {0xEE, 0xEE, 0x12, 0x34, 0xEE}, 0x1234},
      {"16 bits straddling the byte boundary", 4, 2, 8, {0, 0, 0xFF, 0xFF}, 0, {0, 0, 0xFE, 0x03}, 0},
      {"signed 16 bits -1200", 5, 0, 15, {0, 0, 0, 0}, -1200, {0, 0, 0xFB, 0x50}, -1200},
      {"signed bits 4-9 at their minimum", 5, 4, 9, {0, 0, 0xFF, 0xFF, 0x5A}, -32, {0, 0, 0xFE, 0x0F, 0x5A}, -32},
      {"signed bits 4-9 at their maximum", 5, 4, 9, {0, 0, 0, 0}, 31, {0, 0, 0x01, 0xF0}, 31},
      {"24 bits", 6, 0, 23, {0, 0x77, 0, 0, 0, 0x77}, 0x123456, {0, 0x77, 0x12, 0x34, 0x56, 0x77}, 0x123456},
      {"24 bits, middle range", 6, 4, 19, {0, 0, 0xFF, 0xFF, 0xFF}, 0xABCD, {0, 0, 0xFA, 0xBC, 0xDF}, 0xABCD},
      {"track status 2 is stored as 3", 8, 5, 7, {0, 0, 0x1F, 0}, 2, {0, 0, 0x7F, 0}, 2},
      {"track status 1 is stored as 1", 8, 5, 7, {0, 0, 0, 0}, 1, {0, 0, 0x20, 0}, 1},
      {"track status 4 is stored as 5", 8, 0, 2, {0, 0, 0xF8, 0}, 4, {0, 0, 0xFD, 0}, 4},
      {"empty range writes nothing", 2, 5, 3, {0, 0, 0x5A, 0}, 7, {0, 0, 0x5A, 0}, 0},
  };
  for (const auto& c : cases) {
    auto a = MakeBitField(c.kind, c.lo, c.hi);
    Block b = c.before;
    EXPECT_EQ(a->Set(b.data(), 2, c.value), c.readBack) << c.what;
    EXPECT_EQ(Hex(b), Hex(c.after)) << c.what;
    EXPECT_EQ(a->Get(b.data(), 2), c.readBack) << c.what;
    EXPECT_EQ(a->GetRaw(b.data(), 2), c.readBack) << c.what;
  }
}

TEST(BitFieldAccessor, ReadsStoredCodes) {
  struct Case {
    const char* what;
    int kind;
    unsigned lo, hi;
    Block bytes;
    int32_t value;
  } cases[] = {
      {"signed 7 bits 0x7F", 3, 0, 6, {0, 0, 0xFF}, -1},
      {"signed 8 bits 0xFF is -1 (filters stored as 255)", 3, 0, 7, {0, 0, 0xFF}, -1},
      {"unsigned 8 bits 0xFF", 2, 0, 7, {0, 0, 0xFF}, 255},
      {"signed 16 bits 0x8000", 5, 0, 15, {0, 0, 0x80, 0x00}, -32768},
      {"track status code 2", 8, 0, 7, {0, 0, 2}, 2},
      {"track status code 3", 8, 0, 7, {0, 0, 3}, 2},
      {"track status code 4", 8, 0, 7, {0, 0, 4}, 3},
  };
  for (const auto& c : cases) {
    auto a = MakeBitField(c.kind, c.lo, c.hi);
    EXPECT_EQ(a->Get(c.bytes.data(), 2), c.value) << c.what;
  }
}

TEST(BitFieldAccessor, RefusesNullBlockAndNegativeOffset) {
  Block b{1, 2, 3, 4, 5, 6, 7, 8};
  const Block before = b;
  CAccessorUBF16 a(0, 15);
  EXPECT_EQ(a.Get(nullptr, 0), 0);
  EXPECT_EQ(a.Set(nullptr, 0, 5), 0);
  EXPECT_EQ(a.Get(b.data() + 2, -1), 0);
  EXPECT_EQ(a.Set(b.data() + 2, -1, 0xFFFF), 0);
  EXPECT_EQ(a.SetRaw(b.data() + 2, -2, 0xFFFF), 0);
  EXPECT_EQ(b, before);
}

TEST(BankProgramAccessor, EncodesBankAndProgramPerModel) {
  struct Case {
    int model;
    int32_t value;
    uint8_t b0, b1;
    int32_t raw;
  } cases[] = {
      {1, 511, 0x7F, 0x03, 511},  // D127
      {1, 512, 0x00, 0x05, 640},  // G001: model 1 skips bank E
      {1, 639, 0x7F, 0x05, 767},
      {1, 640, 0x00, 0x06, 768},  // g(d)
      {1, 767, 0x7F, 0x06, 895},
      {9, 512, 0x00, 0x04, 512},  // E000
      {9, 640, 0x00, 0x05, 640},
      {9, 895, 0x7F, 0x06, 895},
      {1, 0, 0x00, 0x00, 0},
  };
  for (const auto& c : cases) {
    CAccessorBNKPGM a(c.model);
    Block b{0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(a.Set(b.data(), 1, c.value), c.value) << c.model << " " << c.value;
    EXPECT_EQ(b[1], c.b0) << c.model << " " << c.value;
    EXPECT_EQ(b[2], c.b1) << c.model << " " << c.value;
    EXPECT_EQ(b[0], 0xFF);
    EXPECT_EQ(b[3], 0xFF);
    EXPECT_EQ(a.GetRaw(b.data(), 1), c.raw);
    EXPECT_EQ(a.Get(b.data(), 1), c.value);
  }
  // The program byte's top bit is not part of the value.
  const Block stored{0x85, 0x02};
  EXPECT_EQ(CAccessorBNKPGM(9).Get(stored.data(), 0), 2 * 128 + 5);
}

TEST(MappedAccessor, ValueIsThePositionOfTheStoredCode) {
  const CAccessorMapped<CAccessorUBF8> a({0, 1, 2, 7, 8, 11, 13}, 0u, 7u);
  Block b{};
  b[0] = 7;
  EXPECT_EQ(a.Get(b.data(), 0), 3);
  EXPECT_EQ(a.GetRaw(b.data(), 0), 7);
  b[0] = 5;
  EXPECT_EQ(a.Get(b.data(), 0), 0) << "a code not in the list reads as entry 0";
  EXPECT_EQ(a.Set(b.data(), 0, 5), 5);
  EXPECT_EQ(b[0], 11);
  EXPECT_EQ(a.Set(b.data(), 0, 9), 0) << "no such index stores code 0";
  EXPECT_EQ(b[0], 0);
  b[0] = 13;
  EXPECT_EQ(a.Set(b.data(), 0, -1), 0);
  EXPECT_EQ(b[0], 0);

  // A signed list: "All" is stored as -1 (0xFF).
  const CAccessorMapped<CAccessorSBF8> s({-1, 0, 1, 2, 3}, 0u, 7u);
  EXPECT_EQ(s.Set(b.data(), 0, 0), 0);
  EXPECT_EQ(b[0], 0xFF);
  EXPECT_EQ(s.Set(b.data(), 0, 4), 4);
  EXPECT_EQ(b[0], 3);

  // Over the track status: index 2 stores code 2, which the instrument keeps as 3.
  const CAccessorMapped<CAccessorCMBSTS> t({0, 1, 2, 3}, 5u, 7u);
  b[0] = 0x1F;
  EXPECT_EQ(t.Set(b.data(), 0, 2), 2);
  EXPECT_EQ(b[0], 0x7F);

  const CAccessorMapped<CAccessorUBF8> empty({}, 0u, 7u);
  EXPECT_EQ(empty.Get(b.data(), 0), 0);
}

TEST(SparseWrapAccessor, CountsOnlyAllowedInnerValues) {
  CSparseBitSet bits(8);
  for (int i : {1, 2, 3}) bits.Set(i, true);
  const CAccessorUBF8 inner(0, 7);
  const CAccessorSparseWrap a(&inner, &bits);
  Block b{};
  b[0] = 2;
  EXPECT_EQ(a.Get(b.data(), 0), 1);
  EXPECT_EQ(a.GetRaw(b.data(), 0), 2);
  EXPECT_EQ(a.Set(b.data(), 0, 0), 0);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(a.Set(b.data(), 0, 2), 2);
  EXPECT_EQ(b[0], 3);
  b[0] = 0;
  EXPECT_EQ(a.Get(b.data(), 0), 0) << "a disallowed inner value";
  b[0] = 200;
  EXPECT_EQ(a.Get(b.data(), 0), 0) << "beyond the bit set";
  EXPECT_EQ(a.Set(b.data(), 0, 3), 0) << "fewer allowed entries store inner 0";
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(a.Set(b.data(), 0, -1), 0);
  EXPECT_EQ(b[0], 0);

  const CSparseBitSet none(0);
  const CAccessorSparseWrap n(&inner, &none);
  EXPECT_EQ(n.Set(b.data(), 0, 0), 0);

  // A signed inner value below zero has no bit.
  const CAccessorSBF8 signedInner(0, 7);
  const CAccessorSparseWrap s(&signedInner, &bits);
  b[0] = 0xFF;
  EXPECT_EQ(s.Get(b.data(), 0), 0);
}

TEST(SparseBitSet, RanksAndSelectsAcrossWords) {
  CSparseBitSet bits(70);
  for (int i : {0, 31, 32, 33, 69}) bits.Set(i, true);
  bits.Set(70, true);  // beyond the set: ignored
  bits.Set(-1, true);
  EXPECT_EQ(bits.AllowedCount(), 5);
  struct Case {
    int32_t n, inner;
  } cases[] = {{0, 0}, {1, 31}, {2, 32}, {3, 33}, {4, 69}, {5, -1}, {-1, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(bits.NthSet(c.n), c.inner) << c.n;
    if (c.inner >= 0) {
      EXPECT_EQ(bits.Wrap(c.inner), c.n) << c.n;
    }
  }
  EXPECT_EQ(bits.CountBelow(1000), 5);
  bits.Set(32, false);
  EXPECT_EQ(bits.Wrap(33), 2);
  EXPECT_EQ(bits.Wrap(32), 0);
}

TEST(NameAccessor, ReadsUpToTheFirstNonPrintableAndPadsWithBlanks) {
  const CAccessorStr<16> a;
  std::array<uint8_t, 20> b{};
  std::memcpy(b.data() + 2, "Piano", 5);  // then zeros
  DisplayText t = a.GetString(b.data(), 2);
  EXPECT_EQ(t.Full(), "Piano           ");
  EXPECT_EQ(t.Short(), t.Full());

  b.fill(0xEE);
  t = a.SetString(b.data(), 2, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(t.Full(), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(b[1], 0xEE);
  EXPECT_EQ(b[18], 0xEE) << "the byte after the field";

  t = a.SetString(b.data(), 2, "Pad");
  EXPECT_EQ(t.Full(), "Pad             ");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 2), 16), "Pad             ");
  t = a.SetString(b.data(), 2, nullptr);
  EXPECT_EQ(t.Full(), std::string(16, ' '));

  std::memcpy(b.data() + 2, "Tab\tName", 8);
  EXPECT_EQ(a.GetString(b.data(), 2).Full(), "Tab             ");
  b[2] = 127;
  EXPECT_EQ(a.GetString(b.data(), 2).Full(), "\x7F" "ab             ") << "127 is printable here";
  EXPECT_TRUE(a.GetString(b.data(), -1).IsEmpty());
}

TEST(PortNameAccessor, ZeroPaddedWithoutTrailingBlanks) {
  const CAccessorStrVZ<32> a;
  std::array<uint8_t, 40> b{};
  std::memset(b.data() + 4, ' ', 32);
  EXPECT_TRUE(a.GetString(b.data(), 4).IsEmpty());

  b.fill(0xEE);
  DisplayText t = a.SetString(b.data(), 4, "USB MIDI Port 1  ");
  EXPECT_EQ(t.Full(), "USB MIDI Port 1");
  EXPECT_EQ(b[4 + 17], 0) << "the rest of the field is zero";
  EXPECT_EQ(b[4 + 31], 0);
  EXPECT_EQ(b[3], 0xEE);
  EXPECT_EQ(b[36], 0xEE);

  t = a.SetString(b.data(), 4, std::string(40, 'x').c_str());
  EXPECT_EQ(t.Full(), std::string(32, 'x'));
  EXPECT_EQ(b[36], 0xEE);

  t = a.SetString(b.data(), 4, "");
  EXPECT_TRUE(t.IsEmpty());
  for (int i = 4; i < 36; ++i) EXPECT_EQ(b[i], 0);
}

}  // namespace
}  // namespace Q27Q0
