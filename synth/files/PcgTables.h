#pragma once
// Tables of the PCG element conversions: the sample-reference pair tables that translate
// multisample and drum-sample references between a generation and a model, and the
// fixed bytes of the ']' exports that the editor's elements have no counterpart for.
#include <cstdint>
#include <vector>

namespace Q27Q0 {

// A reference is a pair {first, second}: the sample's bank and its number.
struct SamplePair {
  uint16_t sourceFirst, sourceSecond, targetFirst, targetSecond;
};

class SamplePairTable {
 public:
  explicit SamplePairTable(std::vector<SamplePair> entries);

  // The first entry whose source equals the reference gives the target; no match keeps
  // the reference. A target with a non-zero first value is a sample the target lacks:
  // the reference becomes {0, 0}.
  void Translate(uint32_t& first, uint32_t& second) const { View(*this).Translate(first, second); }

  // What Translate reads, held by value for a loop over many references (a drum kit
  // alone holds 256): the bytes such a loop stores might otherwise be the table's own
  // members, to be loaded afresh for every reference.
  class View {
   public:
    explicit View(const SamplePairTable& table)
        : rom_(table.romSeconds_.data()),
          romSize_(uint32_t(table.romSeconds_.size())),
          others_(table.keys_.empty() ? nullptr : &table) {}
    // Whether an entry matched: without one the reference is left as it was, and a
    // caller converting in place need not write it back.
    bool Translate(uint32_t& first, uint32_t& second) const {
      if (first == 0) {
        if (second >= romSize_ || rom_[second] == 0) return false;
        second = rom_[second] - 1;
        return true;
      }
      if (!others_) return false;
      const int32_t target = others_->OtherTarget(first, second);
      if (target < 0) return false;
      first = 0;
      second = uint32_t(target);
      return true;
    }

    // Whether a reference outside the ROM can match at all.
    bool HasOthers() const { return others_ != nullptr; }

   private:
    const uint32_t* rom_;
    uint32_t romSize_;
    const SamplePairTable* others_;
  };

  uint32_t Count() const { return uint32_t(entries_.size()); }
  const SamplePair& Entry(uint32_t i) const { return entries_[i]; }

 private:
  // The second value a reference outside the ROM becomes (its first becomes 0), -1 when
  // no entry matches. By value: a reference held in memory would slow the common path.
  int32_t OtherTarget(uint32_t first, uint32_t second) const;

  std::vector<SamplePair> entries_;
  // Sources {0, n} (samples in ROM, all the tables hold), read straight by n: the
  // translated second value + 1, 0 where no entry matches.
  std::vector<uint32_t> romSeconds_;
  // Sources with another first value -> index of their first entry: a flat
  // open-addressed table (at most half full) of keys and index + 1 (0: empty slot);
  // empty when there are none.
  std::vector<uint32_t> keys_;
  std::vector<uint32_t> slots_;
  uint32_t shift_ = 32;
};

// Import: a generation's references to the model's numbers ('P' and ']' 425 entries,
// 'c' 470). Export: the model's numbers to kind 6 or to the other kinds (model 1 470 and
// 470, model 9 642 and 642).
const SamplePairTable& ProgramImportPairs(uint8_t generation, int modelIndex);
const SamplePairTable& ProgramExportPairs(int kind, int modelIndex);
// The same for drum kits ('P' and ']' 417, 'c' 518; model 1 518 and 518, model 9 923 and
// 921).
const SamplePairTable& KitImportPairs(uint8_t generation, int modelIndex);
const SamplePairTable& KitExportPairs(int kind, int modelIndex);

// Bytes 48-323 of a ']' program and 48-617 of a ']' combination.
extern const uint8_t kBracketProgramTemplate[276];
extern const uint8_t kBracketCombiTemplate[570];

}  // namespace Q27Q0
