#pragma once
// The two models number their multisamples and drum samples differently. Programs and
// drum kits that come from a file of the other model are rewritten through a table
// indexed by the number in the file's model that gives the number in the editor's.
#include <cstdint>

namespace Q27Q0 {

extern const uint16_t kMultisampleRenumber1To9[470];
extern const uint16_t kMultisampleRenumber9To1[642];
extern const uint16_t kDrumSampleRenumber1To9[518];
extern const uint16_t kDrumSampleRenumber9To1[929];

struct RenumberTable {
  const uint16_t* entries;
  uint32_t count;

  // A number past the end of the table has no counterpart: it becomes 0.
  uint16_t Map(uint32_t n) const { return n < count ? entries[n] : 0; }
};

// The table from fileModel to editorModel, or null when nothing is renumbered (equal
// models, or any pair other than 1 and 9).
const RenumberTable* MultisampleRenumberTable(int fileModel, int editorModel);
const RenumberTable* DrumSampleRenumberTable(int fileModel, int editorModel);

// A program's multisample numbers: none in drums mode (oscillator mode 2), the two of
// oscillator 1 in modes 0 and 3, and those of both oscillators in mode 1 (double). Each is
// 14 bits; the two bits above it are kept.
void RenumberProgram(uint8_t* program, const RenumberTable& table);

// A drum kit's two sample numbers per key (16 bits at key bytes 2-3 and 14-15).
void RenumberDrumKit(uint8_t* kit, const RenumberTable& table);

}  // namespace Q27Q0
