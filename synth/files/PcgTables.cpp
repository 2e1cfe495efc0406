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

struct OwnedTable {
  std::vector<SamplePair> pairs;
  SamplePairTable table;
};

// Older generation number n -> the model's number (model 1 keeps it, model 9 renumbers).
OwnedTable ImportTable(uint32_t count, const RenumberTable* toModel9) {
  OwnedTable t;
  for (uint32_t n = 0; n < count; ++n) {
    uint16_t m = toModel9 ? toModel9->Map(n) : uint16_t(n);
    t.pairs.push_back({0, uint16_t(n), 0, m});
  }
  t.table = {t.pairs.data(), uint32_t(t.pairs.size())};
  return t;
}

// The model's number n -> the generation's number, where the generation holds `limit`
// samples of model 1's order.
OwnedTable ExportTable(uint32_t count, const RenumberTable* toModel1, uint32_t limit) {
  OwnedTable t;
  for (uint32_t n = 0; n < count; ++n) {
    uint32_t m = toModel1 ? toModel1->Map(n) : n;
    t.pairs.push_back(m < limit ? SamplePair{0, uint16_t(n), 0, uint16_t(m)} : Missing(uint16_t(n)));
  }
  t.table = {t.pairs.data(), uint32_t(t.pairs.size())};
  return t;
}

struct AllTables {
  OwnedTable programImport[2][2];  // [generation P/] or c][model index]
  OwnedTable programExport[2][2];  // [kind 6 or other][model index]
  OwnedTable kitImport[2][2];
  OwnedTable kitExport[2][2];

  AllTables() {
    const RenumberTable* multi1To9 = MultisampleRenumberTable(1, 9);
    const RenumberTable* multi9To1 = MultisampleRenumberTable(9, 1);
    const RenumberTable* drum1To9 = DrumSampleRenumberTable(1, 9);
    const RenumberTable* drum9To1 = DrumSampleRenumberTable(9, 1);
    programImport[0][0] = ImportTable(kGenPMultisamples, nullptr);
    programImport[0][1] = ImportTable(kGenPMultisamples, multi1To9);
    programImport[1][0] = ImportTable(kGenCMultisamples, nullptr);
    programImport[1][1] = ImportTable(kGenCMultisamples, multi1To9);
    programExport[1][0] = ExportTable(kModel1Multisamples, nullptr, kGenCMultisamples);
    programExport[0][0] = ExportTable(kModel1Multisamples, nullptr, kGenPMultisamples);
    programExport[1][1] = ExportTable(kModel9Multisamples, multi9To1, kGenCMultisamples);
    programExport[0][1] = ExportTable(kModel9Multisamples, multi9To1, kGenPMultisamples);
    kitImport[0][0] = ImportTable(kGenPDrumSamples, nullptr);
    kitImport[0][1] = ImportTable(kGenPDrumSamples, drum1To9);
    kitImport[1][0] = ImportTable(kGenCDrumSamples, nullptr);
    kitImport[1][1] = ImportTable(kGenCDrumSamples, drum1To9);
    kitExport[1][0] = ExportTable(kModel1DrumSamples, nullptr, kGenCDrumSamples);
    kitExport[0][0] = ExportTable(kModel1DrumSamples, nullptr, kGenPDrumSamples);
    kitExport[1][1] = ExportTable(kModel9DrumExportToC, drum9To1, kGenCDrumSamples);
    kitExport[0][1] = ExportTable(kModel9DrumExportToP, drum9To1, kGenPDrumSamples);
  }
};

const AllTables& Tables() {
  static const AllTables tables;
  return tables;
}

int GenerationRow(uint8_t generation) { return generation == 'c' ? 1 : 0; }
int KindRow(int kind) { return kind == 6 ? 1 : 0; }
int ModelColumn(int modelIndex) { return modelIndex == 1 ? 1 : 0; }

}  // namespace

void SamplePairTable::Translate(uint32_t& first, uint32_t& second) const {
  for (uint32_t i = 0; i < count; ++i) {
    const SamplePair& p = entries[i];
    if (p.sourceFirst == first && p.sourceSecond == second) {
      if (p.targetFirst != 0) {
        first = second = 0;
      } else {
        first = 0;
        second = p.targetSecond;
      }
      return;
    }
  }
}

const SamplePairTable& ProgramImportPairs(uint8_t generation, int modelIndex) {
  return Tables().programImport[GenerationRow(generation)][ModelColumn(modelIndex)].table;
}
const SamplePairTable& ProgramExportPairs(int kind, int modelIndex) {
  return Tables().programExport[KindRow(kind)][ModelColumn(modelIndex)].table;
}
const SamplePairTable& KitImportPairs(uint8_t generation, int modelIndex) {
  return Tables().kitImport[GenerationRow(generation)][ModelColumn(modelIndex)].table;
}
const SamplePairTable& KitExportPairs(int kind, int modelIndex) {
  return Tables().kitExport[KindRow(kind)][ModelColumn(modelIndex)].table;
}

// The ']' generation's program and combination bytes that have no counterpart in the
// editor's elements start out neutral: all zero.
const uint8_t kBracketProgramTemplate[276] = {};
const uint8_t kBracketCombiTemplate[570] = {};

}  // namespace Q27Q0
