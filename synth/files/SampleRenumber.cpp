#include "synth/files/SampleRenumber.h"

#include <iterator>

#include "synth/image/DataImageLayout.h"
#include "synth/files/ByteOrder.h"

namespace Q27Q0 {
namespace {

constexpr RenumberTable kMulti1To9{kMultisampleRenumber1To9, std::size(kMultisampleRenumber1To9)};
constexpr RenumberTable kMulti9To1{kMultisampleRenumber9To1, std::size(kMultisampleRenumber9To1)};
constexpr RenumberTable kDrum1To9{kDrumSampleRenumber1To9, std::size(kDrumSampleRenumber1To9)};
constexpr RenumberTable kDrum9To1{kDrumSampleRenumber9To1, std::size(kDrumSampleRenumber9To1)};

constexpr int kOscModeByte = 108;
constexpr int kOsc1SampleFields[] = {134, 138};
constexpr int kOsc2SampleFields[] = {288, 292};
constexpr int kKitHeaderSize = 16;
constexpr int kKitKeySize = 32;
constexpr int kKitKeyCount = 128;
constexpr int kKitKeySampleFields[] = {2, 14};

void RenumberSampleField(uint8_t* p, const RenumberTable& table) {
  uint32_t n = uint32_t(p[0] & 0x3F) << 8 | p[1];
  uint32_t m = table.Map(n);
  p[0] = uint8_t((p[0] & 0xC0) | ((m >> 8) & 0x3F));
  p[1] = uint8_t(m);
}

}  // namespace

static_assert(kKitHeaderSize + kKitKeyCount * kKitKeySize == kDrumKitSize);

const RenumberTable* MultisampleRenumberTable(int fileModel, int editorModel) {
  if (fileModel == kModelQ70 && editorModel == kModelQ60) return &kMulti1To9;
  if (fileModel == kModelQ60 && editorModel == kModelQ70) return &kMulti9To1;
  return nullptr;
}

const RenumberTable* DrumSampleRenumberTable(int fileModel, int editorModel) {
  if (fileModel == kModelQ70 && editorModel == kModelQ60) return &kDrum1To9;
  if (fileModel == kModelQ60 && editorModel == kModelQ70) return &kDrum9To1;
  return nullptr;
}

void RenumberProgram(uint8_t* program, const RenumberTable& table) {
  int mode = program[kOscModeByte] & 3;
  if (mode == 2) return;
  for (int at : kOsc1SampleFields) RenumberSampleField(program + at, table);
  if (mode == 1) {
    for (int at : kOsc2SampleFields) RenumberSampleField(program + at, table);
  }
}

void RenumberDrumKit(uint8_t* kit, const RenumberTable& table) {
  for (int key = 0; key < kKitKeyCount; ++key) {
    uint8_t* k = kit + kKitHeaderSize + key * kKitKeySize;
    for (int at : kKitKeySampleFields) PutBE16(k + at, table.Map(GetBE16(k + at)));
  }
}

}  // namespace Q27Q0
