#include "rtas/ModuleResources.h"

#include "rtas/ModuleStrings.h"
#include "rtas/kit/RtkInterface.h"

std::vector<rtk::Resource> ModuleResources() {
  const uint32_t typeId = FourCharCode(LoadModuleString(kIdsEffectTypeId));
  const uint32_t maker = FourCharCode(LoadModuleString(kIdsManufacturerId));
  const uint32_t stringType = rtk::FourCC('S', 'T', 'R', ' ');

  std::vector<uint8_t> thng;
  rtk::PutBig32(thng, rtk::FourCC('R', 'T', 'A', 'S'));  // component type
  rtk::PutBig32(thng, typeId);                           // subtype
  rtk::PutBig32(thng, maker);
  rtk::PutBig32(thng, 0);  // flags
  rtk::PutBig32(thng, 0);  // flags mask
  rtk::PutBig32(thng, rtk::FourCC('d', 'p', 'm', ' '));  // code
  rtk::PutBig16(thng, 128);
  rtk::PutBig32(thng, stringType);  // name
  rtk::PutBig16(thng, kIdsProductNames);
  rtk::PutBig32(thng, stringType);  // information
  rtk::PutBig16(thng, kIdsEffectTypeName);
  rtk::PutBig32(thng, rtk::FourCC('I', 'C', 'N', '#'));  // icon
  rtk::PutBig16(thng, 128);

  std::vector<uint8_t> cfrg(32, 0);
  rtk::PutBig32(cfrg, typeId);  // the fragment's effect type

  return {{rtk::FourCC('t', 'h', 'n', 'g'), 128, thng}, {rtk::FourCC('c', 'f', 'r', 'g'), 0, cfrg}};
}
