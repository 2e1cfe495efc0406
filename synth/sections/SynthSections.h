#pragma once
// Every section of the instrument's memory, made and bound together as the remote synth
// owns them: the setup, the global settings and their three arrays, the real-time-control
// page, and the program, combination and multi being played or edited. It also routes
// the parameter changes the instrument sends to the section they belong to.
#include <cstdint>

#include "synth/sections/CombiSections.h"
#include "synth/sections/GArraySection.h"
#include "synth/sections/GlobalSection.h"
#include "synth/sections/MultiSection.h"
#include "synth/sections/ProgramSections.h"
#include "synth/sections/RTCSection.h"
#include "synth/link/RemoteResult.h"
#include "synth/sections/SetupSection.h"

namespace Q27Q0 {

class CSynthSections {
 public:
  CSynthSections() = default;
  CSynthSections(const CSynthSections&) = delete;
  CSynthSections& operator=(const CSynthSections&) = delete;

  // Once, after the owner has its image; the factory data must outlive the sections.
  void Bind(IHostProxy* owner, const FactoryBlocks& factory);

  CSetupSectionImpl& Setup() { return setup_; }
  CGlobalSectionImpl& Global() { return global_; }
  CGArraySectionImpl& DrumKits() { return kits_; }
  CGArraySectionImpl& ArpPatterns() { return patterns_; }
  CGArraySectionImpl& ExtControlSets() { return sets_; }
  CRTCSectionImpl& RTC() { return rtc_; }
  CProgPlaySectionImpl& ProgPlay() { return progPlay_; }
  CProgEditSectionImpl& ProgEdit() { return progEdit_; }
  CCombiPlaySectionImpl& CombiPlay() { return combiPlay_; }
  CCombiEditSectionImpl& CombiEdit() { return combiEdit_; }
  CMultiSectionImpl& Multi() { return multi_; }

  // 0 combination play, 1 combination edit, 2 program play, 3 program edit, 4 multi;
  // null for other modes.
  ISoundSection* SoundSection(int mode) const { return sounds_.ByMode(mode); }

  // What the instrument sends, applied raw to the section it belongs to, which tells
  // its sinks. QE_FAIL for an item the instrument does not have; a parameter the section
  // does not have, or a read-only one, is passed over silently.
  RemoteResult ApplyParameterChange(int sectionCode, ParamId id, int32_t value);
  RemoteResult ApplyDrumkitParameterChange(int kit, int key, int parameter, int32_t value);
  RemoteResult ApplyArppatParameterChange(int pattern, int parameter, int index, int32_t value);
  RemoteResult ApplyExtControlParameterChange(int set, int parameter, int32_t value);

 private:
  CSetupSectionImpl setup_;
  CRTCSectionImpl rtc_;
  CGlobalSectionImpl global_;
  CGArraySectionImpl kits_{CGArraySectionImpl::kDrumKits};
  CGArraySectionImpl patterns_{CGArraySectionImpl::kArpPatterns};
  CGArraySectionImpl sets_{CGArraySectionImpl::kExtControlSets};
  CProgPlaySectionImpl progPlay_;
  CProgEditSectionImpl progEdit_;
  CCombiPlaySectionImpl combiPlay_;
  CCombiEditSectionImpl combiEdit_;
  CMultiSectionImpl multi_;
  SoundSectionSet sounds_;
};

}  // namespace Q27Q0
