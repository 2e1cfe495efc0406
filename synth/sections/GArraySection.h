#pragma once
// The global arrays: the drum kits, the arpeggio patterns (the five presets, read-only,
// then the user patterns of the image) and the external-control sets. Each section shows
// one selected item (and, for kits, a selected key); selections and edits reach the
// instrument with the array's own parameter-change messages.
#include <cstdint>
#include <memory>

#include "synth/image/Banks.h"
#include "synth/params/NameConverters.h"
#include "synth/image/FactoryData.h"
#include "synth/sections/SectionImplBase.h"

namespace Q27Q0 {

class CGlobalSectionImpl;
class CRTCSectionImpl;

class CGArraySectionImpl final : public CSectionImplBaseT<CGArraySectionImpl, IGlobalArraySection> {
 public:
  using Base = CSectionImplBaseT<CGArraySectionImpl, IGlobalArraySection>;

  enum Kind { kDrumKits = 0, kArpPatterns = 1, kExtControlSets = 2 };

  static constexpr ParamId kArpSelect = 0x16;      // patterns: arpeggiator A or B
  static constexpr int32_t kKitSelectParam = 32;   // kits: selects kit and key
  static constexpr int32_t kSetSelectParam = 24;   // sets: selects the set

  explicit CGArraySectionImpl(Kind kind) : kind_(kind) {}

  // global and rtc: the pattern section follows and tells them; null for the others.
  void BindTo(IHostProxy* owner, const FactoryBlocks& factory, CGlobalSectionImpl* global,
              CRTCSectionImpl* rtc);

  Kind GetKind() const { return kind_; }
  // Items of the array: 40 kits; 5 preset and 251 user patterns; 64 sets.
  int32_t ItemCount() const;

  bool GetParamInfo(int32_t index, ParamDef* out) const override;
  int32_t SetValueEx(ParamId id, int32_t value, uint32_t flags) override;
  DisplayText SetValueTextEx(ParamId id, const char* text, uint32_t flags) override;

  ArraySelection Select(int32_t item, int32_t key) override;
  ArraySelection GetSelection() const override;
  int32_t GetSelectedIndex() const override { return GetSelection().item; }
  int32_t SelectIndex(int32_t item) override { return Select(item, 0).item; }
  IBank* GetBank() override { return &bank_; }

  // Stores a selection and tells the sinks, without a word to the instrument (the
  // instrument made it, or is being told otherwise).
  ArraySelection SelectLocal(int32_t item, int32_t key);
  // Patterns: the selection follows the current sound's pattern (the global alias).
  void FollowPattern();
  // A change the instrument sent for an item: the item is selected first when it is
  // not the selected one, then the value is applied raw. False when skipped.
  bool ApplyReceivedItem(int32_t item, ParamId id, int32_t raw);
  // Whole-section notice after bulk changes.
  void Reload() { PostEvent(kEventSectionChanged); }

  void SendRaw(const ParamDef& row, int32_t raw);
  void AfterSet(ParamId id, uint32_t flags);

 private:
  ArraySelection Clamp(int32_t item, int32_t key) const;
  bool IsPresetPattern() const;
  // The unclamped stored value of a kit's sample number (the row before a start offset).
  int32_t StoredSample(ParamId id) const;

  const Kind kind_;
  CGlobalSectionImpl* global_ = nullptr;
  CRTCSectionImpl* rtc_ = nullptr;
  const uint8_t* presets_ = nullptr;  // preset patterns
  // Under the data lock.
  int32_t item_ = 0;
  int32_t key_ = 0;
  uint8_t arpSelect_ = 0;
  std::unique_ptr<CStringConverterEnumMSDS> drumSamples_;
  CBankImpl bank_{""};  // every item, for the browsers
};

}  // namespace Q27Q0
