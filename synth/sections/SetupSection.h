#pragma once
// The editor's own setup: the browsers' filters, the MIDI port names, the MIDI latency
// and a few options. It lives in a block of its own, kept in the preferences under the
// model's key with one value per row, and never goes to the instrument.
#include <cstdint>

#include "synth/sections/SectionImplBase.h"
#include "synth/tables/SetupTables.h"

class CUfwPreferences;

namespace Q27Q0 {

class CSetupSectionImpl final : public CSectionImplBaseT<CSetupSectionImpl, ISection> {
 public:
  using Base = CSectionImplBaseT<CSetupSectionImpl, ISection>;

  static constexpr ParamId kAllFilters = 0x8100;
  static constexpr ParamId kArpPatternNumber = 0x8D00;
  static constexpr ParamId kMIDIInName = 0x9300;
  static constexpr ParamId kMIDIOutName = 0x9400;

  CSetupSectionImpl();

  // Binds to the section's own block, which holds the setup defaults.
  void BindTo(IHostProxy* owner);

  // "Software\ZOLT\Q60 Editor" for model 9, "Software\ZOLT\Q70 Editor" for any other.
  static const char* PreferencesKey(int model);

  // Reads every row from the preferences (missing values take the defaults) and tells
  // the sinks; false, with the block untouched, when the key cannot be opened.
  bool LoadSetup(CUfwPreferences& preferences);
  // Writes one row, or every row, as LoadSetup reads them: numbers as their stored
  // field (a filter of all is 255), port names as text.
  bool SaveValue(CUfwPreferences& preferences, ParamId id) const;
  bool SaveSetup(CUfwPreferences& preferences) const;

  bool GetParamInfo(int32_t index, ParamDef* out) const override;
  void AfterSet(ParamId id, uint32_t flags);

 private:
  bool OpenKey(CUfwPreferences& preferences) const;
  // Writes row index to the open key.
  void Save(CUfwPreferences& preferences, int32_t index) const;

  uint8_t block_[kSetupBlockSize];
};

}  // namespace Q27Q0
