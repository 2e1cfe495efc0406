#include "rtas/Q27Q0Group.h"

#include <cstdlib>
#include <new>

#include "rtas/ModuleStrings.h"
#include "rtas/Q27Q0Process.h"

CQ27Q0Group::CQ27Q0Group() {
  DefineManufacturerNames(LoadModuleString(kIdsManufacturerNames));
  DefineManufacturerId(FourCharCode(LoadModuleString(kIdsManufacturerId)));
  DefineProductNames(LoadModuleString(kIdsProductNames));
  DefineProductVersion(static_cast<uint32_t>(std::strtoul(LoadModuleString(kIdsProductVersion).c_str(), nullptr, 0)));
  DefineGroupSetting(kGroupSetting);
}

void CQ27Q0Group::CreateEffectTypes() { AddEffectType(CreateQ27Q0EffectType()); }

std::unique_ptr<rtk::CEffectTypeRTAS> CreateQ27Q0EffectType() {
  auto type = std::make_unique<rtk::CEffectTypeRTAS>(FourCharCode(LoadModuleString(kIdsEffectTypeId)),
                                                     FourCharCode(LoadModuleString(kIdsEffectProductId)), 2048, 1);
  type->SetName(LoadModuleString(kIdsEffectTypeName));
  type->SetSetting(6);
  type->SetStemFormat(1, 1, 0);
  type->SetProcessFactory(&CreateQ27Q0Process);
  return type;
}

CQ27Q0Group* CreateQ27Q0Group() { return new (std::nothrow) CQ27Q0Group(); }
