#include "synth/files/PcgTables.h"

#include <vector>

#include "synth/files/SampleRenumber.h"

namespace Q27Q0 {
namespace {

// The 'c' generation has model 1's samples in model 1's order (470 multisamples, 518 drum
// samples); the 'P' and ']' generations have the first 425 multisamples and 417 drum
// samples of that order. So every pair table follows from the identity and the
// renumbering tables between the two models. References into the ROM have bank 0.
constexpr uint32_t kGenPMultisamples = 425;
constexpr uint32_t kGenCMultisamples = 470;
constexpr uint32_t kGenPDrumSamples = 417;
constexpr uint32_t kGenCDrumSamples = 518;

constexpr uint32_t kModel1Multisamples = 470;
constexpr uint32_t kModel9Multisamples = 642;
constexpr uint32_t kModel1DrumSamples = 518;
// The drum export tables of model 9 stop short of its last samples; those keep their
// number.
constexpr uint32_t kModel9DrumExportToC = 923;
constexpr uint32_t kModel9DrumExportToP = 921;

// A sample the target does not have.
constexpr SamplePair Missing(uint16_t n) { return {0, n, 1, 0}; }

// Older generation number n -> the model's number (model 1 keeps it, model 9 renumbers).
SamplePairTable ImportTable(uint32_t count, const RenumberTable* toModel9) {
  std::vector<SamplePair> pairs;
  for (uint32_t n = 0; n < count; ++n) {
    uint16_t m = toModel9 ? toModel9->Map(n) : uint16_t(n);
    pairs.push_back({0, uint16_t(n), 0, m});
  }
  return SamplePairTable(std::move(pairs));
}

// The model's number n -> the generation's number, where the generation holds `limit`
// samples of model 1's order.
SamplePairTable ExportTable(uint32_t count, const RenumberTable* toModel1, uint32_t limit) {
  std::vector<SamplePair> pairs;
  for (uint32_t n = 0; n < count; ++n) {
    uint32_t m = toModel1 ? toModel1->Map(n) : n;
    pairs.push_back(m < limit ? SamplePair{0, uint16_t(n), 0, uint16_t(m)} : Missing(uint16_t(n)));
  }
  return SamplePairTable(std::move(pairs));
}

struct AllTables {
  const RenumberTable* multi1To9 = MultisampleRenumberTable(1, 9);
  const RenumberTable* multi9To1 = MultisampleRenumberTable(9, 1);
  const RenumberTable* drum1To9 = DrumSampleRenumberTable(1, 9);
  const RenumberTable* drum9To1 = DrumSampleRenumberTable(9, 1);
  // [generation P and ] | c][model index]
  SamplePairTable programImport[2][2] = {
      {ImportTable(kGenPMultisamples, nullptr), ImportTable(kGenPMultisamples, multi1To9)},
      {ImportTable(kGenCMultisamples, nullptr), ImportTable(kGenCMultisamples, multi1To9)}};
  // [kinds other than 6 | kind 6][model index]
  SamplePairTable programExport[2][2] = {
      {ExportTable(kModel1Multisamples, nullptr, kGenPMultisamples),
       ExportTable(kModel9Multisamples, multi9To1, kGenPMultisamples)},
      {ExportTable(kModel1Multisamples, nullptr, kGenCMultisamples),
       ExportTable(kModel9Multisamples, multi9To1, kGenCMultisamples)}};
  SamplePairTable kitImport[2][2] = {
      {ImportTable(kGenPDrumSamples, nullptr), ImportTable(kGenPDrumSamples, drum1To9)},
      {ImportTable(kGenCDrumSamples, nullptr), ImportTable(kGenCDrumSamples, drum1To9)}};
  SamplePairTable kitExport[2][2] = {
      {ExportTable(kModel1DrumSamples, nullptr, kGenPDrumSamples),
       ExportTable(kModel9DrumExportToP, drum9To1, kGenPDrumSamples)},
      {ExportTable(kModel1DrumSamples, nullptr, kGenCDrumSamples),
       ExportTable(kModel9DrumExportToC, drum9To1, kGenCDrumSamples)}};
};

const AllTables& Tables() {
  static const AllTables tables;
  return tables;
}

int GenerationRow(uint8_t generation) { return generation == 'c' ? 1 : 0; }
int KindRow(int kind) { return kind == 6 ? 1 : 0; }
int ModelColumn(int modelIndex) { return modelIndex == 1 ? 1 : 0; }

}  // namespace

namespace {
uint32_t Key(uint32_t first, uint32_t second) { return first << 16 | second; }
}  // namespace

namespace {
// Fibonacci hashing: the top bits of the product spread neighbouring pairs.
uint32_t Slot(uint32_t key, uint32_t shift) { return shift >= 32 ? 0 : (key * 0x9E3779B1u) >> shift; }

// What an entry turns its source into: a target the model lacks gives {0, 0}.
uint32_t TargetSecond(const SamplePair& p) { return p.targetFirst != 0 ? 0 : p.targetSecond; }
}  // namespace

SamplePairTable::SamplePairTable(std::vector<SamplePair> entries) : entries_(std::move(entries)) {
  for (const SamplePair& p : entries_) {
    if (p.sourceFirst == 0 && p.sourceSecond >= romSeconds_.size()) romSeconds_.resize(p.sourceSecond + 1u, 0);
  }
  for (const SamplePair& p : entries_) {
    // The first entry of a source wins.
    if (p.sourceFirst == 0 && romSeconds_[p.sourceSecond] == 0) romSeconds_[p.sourceSecond] = TargetSecond(p) + 1;
  }
  uint32_t others = 0;
  for (const SamplePair& p : entries_) others += p.sourceFirst != 0;
  if (!others) return;
  uint32_t size = 2;
  for (shift_ = 31; size < 2 * others; size *= 2) --shift_;
  keys_.assign(size, 0);
  slots_.assign(size, 0);
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].sourceFirst == 0) continue;
    const uint32_t key = Key(entries_[i].sourceFirst, entries_[i].sourceSecond);
    uint32_t at = Slot(key, shift_);
    while (slots_[at] != 0 && keys_[at] != key) at = (at + 1) & (size - 1);
    if (slots_[at] != 0) continue;  // keeps the first
    keys_[at] = key;
    slots_[at] = i + 1;
  }
}

int32_t SamplePairTable::OtherTarget(uint32_t first, uint32_t second) const {
  if (first > 0xFFFF || second > 0xFFFF) return -1;
  const uint32_t key = Key(first, second);
  const uint32_t mask = uint32_t(keys_.size()) - 1;
  uint32_t at = Slot(key, shift_);
  while (slots_[at] != 0 && keys_[at] != key) at = (at + 1) & mask;
  if (slots_[at] == 0) return -1;
  return int32_t(TargetSecond(entries_[slots_[at] - 1]));
}

const SamplePairTable& ProgramImportPairs(uint8_t generation, int modelIndex) {
  return Tables().programImport[GenerationRow(generation)][ModelColumn(modelIndex)];
}
const SamplePairTable& ProgramExportPairs(int kind, int modelIndex) {
  return Tables().programExport[KindRow(kind)][ModelColumn(modelIndex)];
}
const SamplePairTable& KitImportPairs(uint8_t generation, int modelIndex) {
  return Tables().kitImport[GenerationRow(generation)][ModelColumn(modelIndex)];
}
const SamplePairTable& KitExportPairs(int kind, int modelIndex) {
  return Tables().kitExport[KindRow(kind)][ModelColumn(modelIndex)];
}

// The ']' generation's program and combination bytes that have no counterpart in the
// editor's elements start out neutral: all zero.
const uint8_t kBracketProgramTemplate[276] = {};
const uint8_t kBracketCombiTemplate[570] = {};

}  // namespace Q27Q0
