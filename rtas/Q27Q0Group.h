#pragma once
// The module's one effect group and its one effect type: a MIDI instrument whose
// instances are CQ27Q0Process objects.
#include <memory>

#include "rtas/kit/PlugInKit.h"

class CQ27Q0Group : public rtk::CEffectGroupMIDI {
 public:
  static constexpr int32_t kGroupSetting = 14;
  CQ27Q0Group();

 protected:
  void CreateEffectTypes() override;
};

std::unique_ptr<rtk::CEffectTypeRTAS> CreateQ27Q0EffectType();
// Null when the group cannot be made.
CQ27Q0Group* CreateQ27Q0Group();
