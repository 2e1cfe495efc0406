#include "synth/image/FactoryData.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "synth/params/Accessors.h"
#include "synth/params/DisplayHelpers.h"
#include "synth/params/ParamTable.h"
#include "synth/tables/NameTables.h"
#include "synth/tables/ParamRows.h"

namespace Q27Q0 {

// How the factory data is made. The instrument's own initial blocks, GM programs and
// preset items are not at hand, so every block is made from the parameter tables: each
// row's default, limited to the row's range, is written through the row's accessor
// (resolved for the model) into a zeroed block, and then the block gets its factory
// name. So a parameter's initial value is its table default wherever the block holds
// it. Effect type 0 ("No Effect") keeps an all-zero block. The GM programs are the
// initial program under the names "GM Program 001" to "GM Program 128"; the nine GM
// drum programs and the preset kits and patterns are the initial program, kit and
// pattern under their own names, the drum programs in drums mode playing the preset
// kit of the same name.

namespace {

// Where a sound's sub-blocks lie: tracks and tone-adjust slots.
constexpr uint32_t kTrackOffset = 128;
constexpr uint32_t kTrackSize = 28;
constexpr uint32_t kCombiToneAdjustOffset = 352;
constexpr uint32_t kMultiToneAdjustOffset = 576;
constexpr uint32_t kToneAdjustSize = 24;
constexpr uint32_t kCombiTrackCount = 8;
constexpr uint32_t kMultiTrackCount = 16;

// Tables by their number in the directory.
enum : int {
  kTableProgramEdit = 0,
  kTableCombiEdit = 2,
  kTableCombiTrack = 3,
  kTableMulti = 6,
  kTableMultiTrack = 7,
  kTableToneAdjustSlot = 8,
  kTableGlobal = 10,
  kTableDrumKit = 11,
  kTableArpPattern = 12,
  kTableExtControlSet = 13,
};

// Which of the nine GM drum programs each program of bank "g(d)" is.
constexpr uint8_t GMDrumProgramOf(uint32_t program) {
  if (program < 24) return uint8_t(program / 8);  // STANDARD, ROOM, POWER
  if (program == 24) return 3;                    // ELECTRONIC
  if (program < 32) return 4;                     // ANALOG
  if (program < 64) return uint8_t(program / 8 + 1);  // JAZZ, BRUSH, ORCHESTRA, SFX
  return 0;
}

int FieldBytes(int32_t accessorKind) {
  switch (accessorKind) {
    case kAccUBF16:
    case kAccSBF16:
    case kAccBNKPGM: return 2;
    case kAccUBF24: return 3;
    default: return 1;
  }
}

// Writes every row's default into a block of 'size' bytes, limited to the row's range as
// a section limits a value it writes (a few table defaults lie below their minimum).
// Only number rows that live in the block take part: headers and texts have no default,
// and rows that live in the section object or stand for another section's parameter
// are not the block's.
void WriteDefaults(const CParamTable& table, uint8_t* block, uint32_t size) {
  for (int32_t i = 0; i < table.GetCount(); ++i) {
    const ParamDef& row = *table.GetRow(i);
    if (row.converterKind < kConvContinuous || (row.flags & kParamReportDefault) != 0) continue;
    const IAccessorI* accessor = NumericAccessor(row.accessor);
    if (accessor == nullptr || row.offset < 0 || uint32_t(row.offset + FieldBytes(row.accessorKind)) > size) continue;
    accessor->Set(block, row.offset, std::max(row.minValue, std::min(row.defaultValue, row.maxValue)));
  }
}

const CParamTable& Table(const ParamTableDesc& desc, int model) { return *CParamTablePool::Instance().Get(desc, model); }
const CParamTable& Table(int number, int model) { return Table(kSoundGlobalArrayTables[number], model); }

void WriteDefaults(int table, int model, uint8_t* block, uint32_t size) { WriteDefaults(Table(table, model), block, size); }

void SetName(uint8_t* block, const char* name) { CAccessorStr<kNameSize>().SetString(block, 0, name); }

// The category names the instrument comes with, for programs and combinations alike: its
// own sound families, in the order its riff names list them.
constexpr const char* kFactoryCategoryNames[kCategoryCount] = {
    "Keyboard", "Organ",      "Bell/Mallet", "Strings",    "Vocal/Airy",   "Brass", "Woodwind/Reed", "Guitar/Plucked",
    "Bass",     "Slow Synth", "Fast Synth",  "Lead Synth", "Motion Synth", "SE",    "Hit/Arpg",      "Drums"};

void WriteCategoryNames(const CParamTable& global, uint8_t* block) {
  for (ParamId base : {kProgramCategoryNames, kCombiCategoryNames})
    for (ParamId n = 0; n < kCategoryCount; ++n)
      if (const ParamDef* row = global.GetRow(global.FindIndex(base + n)))
        CAccessorStr<kNameSize>().SetString(block, row->offset, kFactoryCategoryNames[n]);
}

void SetValue(const CParamTable& table, ParamId id, uint8_t* block, int32_t value) {
  const ParamDef* row = table.GetRow(table.FindIndex(id));
  const IAccessorI* accessor = row ? NumericAccessor(row->accessor) : nullptr;
  if (accessor != nullptr) accessor->Set(block, row->offset, value);
}

// The three effect units of a program, combination or multi take the default block of
// the type their rows chose.
void WriteEffectDefaults(const FactoryBlocks& f, uint8_t* sound) {
  static constexpr uint32_t kUnits[3][2] = {{kProgramIFXOffset, kProgramIFXTypeOffset},
                                             {kProgramMFX1Offset, kProgramMFX1TypeOffset},
                                             {kProgramMFX2Offset, kProgramMFX2TypeOffset}};
  for (const auto& unit : kUnits) {
    const uint32_t type = std::min<uint32_t>(sound[unit[1]], kEffectTypeCount - 1u);
    std::memcpy(sound + unit[0], f.effect[type], kEffectBlockSize);
  }
}

void WriteSubBlockDefaults(int table, int model, uint8_t* first, uint32_t count, uint32_t size) {
  const CParamTable& t = Table(table, model);
  for (uint32_t i = 0; i < count; ++i) WriteDefaults(t, first + i * size, size);
}

std::unique_ptr<FactoryBlocks> MakeFactoryBlocks(int model) {
  auto f = std::make_unique<FactoryBlocks>();
  std::memset(f.get(), 0, sizeof(FactoryBlocks));

  for (int type = 1; type < kEffectTypeCount; ++type)
    WriteDefaults(Table(kEffectTypeTables[type], model), f->effect[type], kEffectBlockSize);

  WriteDefaults(kTableGlobal, model, f->global, kGlobalSize);
  WriteCategoryNames(Table(kTableGlobal, model), f->global);
  WriteDefaults(kTableDrumKit, model, f->drumKit, kDrumKitSize);
  WriteDefaults(kTableArpPattern, model, f->arpPattern, kArpPatternSize);
  WriteDefaults(kTableExtControlSet, model, f->extControlSet, kExtControlSetSize);

  // The sounds are made from their edit views, which hold every stored field; the play
  // views show some of the same fields and are not consulted.
  WriteDefaults(kTableProgramEdit, model, f->program, kProgramSize);
  WriteEffectDefaults(*f, f->program);

  WriteDefaults(kTableCombiEdit, model, f->combi, kCombiSize);
  WriteSubBlockDefaults(kTableCombiTrack, model, f->combi + kTrackOffset, kCombiTrackCount, kTrackSize);
  WriteSubBlockDefaults(kTableToneAdjustSlot, model, f->combi + kCombiToneAdjustOffset, kCombiTrackCount,
                        kToneAdjustSize);
  WriteEffectDefaults(*f, f->combi);

  WriteDefaults(kTableMulti, model, f->multi, kMultiSize);
  WriteSubBlockDefaults(kTableMultiTrack, model, f->multi + kTrackOffset, kMultiTrackCount, kTrackSize);
  WriteSubBlockDefaults(kTableToneAdjustSlot, model, f->multi + kMultiToneAdjustOffset, kMultiTrackCount,
                        kToneAdjustSize);
  WriteEffectDefaults(*f, f->multi);

  const NameList kitNames = GetPresetKitNames();
  for (uint32_t k = 0; k < kPresetDrumKitCount; ++k) {
    std::memcpy(f->presetDrumKits[k], f->drumKit, kDrumKitSize);
    SetName(f->presetDrumKits[k], FindName(kitNames, int32_t(k)));
  }
  const NameList patternNames = GetPresetPatternNames();
  for (uint32_t p = 0; p < kPresetArpPatternCount; ++p) {
    std::memcpy(f->presetArpPatterns[p], f->arpPattern, kArpPatternSize);
    SetName(f->presetArpPatterns[p], FindName(patternNames, int32_t(p)));
  }

  uint8_t* gm = f->gmBanks;
  for (uint32_t n = 0; n < kSoundsPerBank; ++n, gm += kProgramSize) {
    char name[kNameSize + 1];
    std::snprintf(name, sizeof name, "GM Program %03u", n + 1);
    std::memcpy(gm, f->program, kProgramSize);
    SetName(gm, name);
  }
  const CParamTable& program = Table(kTableProgramEdit, model);
  uint8_t drums[kGMDrumProgramCount][kProgramSize];
  for (uint32_t k = 0; k < kGMDrumProgramCount; ++k) {
    std::memcpy(drums[k], f->program, kProgramSize);
    std::string name = FindName(kitNames, int32_t(k));
    name.erase(name.find_last_not_of(' ') + 1);
    SetName(drums[k], (name + " Kit").c_str());
    SetValue(program, 0x0001, drums[k], kOscModeDrums);                     // oscillator mode
    SetValue(program, 0x0201, drums[k], int32_t(kDrumKitCount + k));        // high sample: the kit
    SetValue(program, 0x0206, drums[k], int32_t(kDrumKitCount + k));        // low sample: the kit
  }
  for (uint32_t n = 0; n < kSoundsPerBank; ++n, gm += kProgramSize) std::memcpy(gm, drums[GMDrumProgramOf(n)], kProgramSize);

  SetName(f->drumKit, "Drumkit00");
  SetName(f->arpPattern, "ArpeggioPat000");
  SetName(f->extControlSet, "ExternalSet000");
  SetName(f->program, "InitlProgramA000");
  SetName(f->combi, "InitialCombiA000");
  SetName(f->multi, "InitialMulti000");
  return f;
}

template <size_t N>
void Fill(uint8_t* dest, const uint8_t (&item)[N], uint32_t count) {
  for (uint32_t i = 0; i < count; ++i, dest += N) std::memcpy(dest, item, N);
}

}  // namespace

const FactoryBlocks& GetFactoryBlocks(int model) {
  if (model == kModelQ60) {
    static const std::unique_ptr<FactoryBlocks> q60 = MakeFactoryBlocks(kModelQ60);
    return *q60;
  }
  static const std::unique_ptr<FactoryBlocks> q70 = MakeFactoryBlocks(kModelQ70);
  return *q70;
}

const uint8_t* GetEffectDefaultBlock(int model, uint32_t type) {
  return GetFactoryBlocks(model).effect[std::min<uint32_t>(type, kEffectTypeCount - 1u)];
}

void BuildInitialAllData(int model, uint8_t* image) {
  if (image == nullptr) return;
  const FactoryBlocks& f = GetFactoryBlocks(model);
  std::memcpy(image + kGlobalOffset, f.global, kGlobalSize);
  Fill(image + kDrumKitOffset, f.drumKit, kDrumKitCount);
  Fill(image + kArpPatternOffset, f.arpPattern, kUserArpPatternCount);
  Fill(image + kExtControlOffset, f.extControlSet, kExtControlSetCount);
  Fill(image + kProgramOffset, f.program, kImageProgramBankCount * kSoundsPerBank);
  Fill(image + kCombiOffset, f.combi, kCombiBankCount * kSoundsPerBank);
  Fill(image + kMultiOffset, f.multi, kMultiCount);
  std::memcpy(image + kCurProgramOffset, f.program, kProgramSize);
  std::memcpy(image + kCurCombiOffset, f.combi, kCombiSize);
  std::memcpy(image + kCurMultiOffset, f.multi, kMultiSize);
  std::memset(image + kProgramRecordOffset, 0, kImageSize - kProgramRecordOffset);
}

}  // namespace Q27Q0
