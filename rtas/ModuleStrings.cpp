#include "rtas/ModuleStrings.h"

#include "vsthost/PlugInPath.h"

namespace {
const char* ModuleStringText(int id) {
  switch (id) {
    case kIdsManufacturerNames:
      return "ZOLT Inc.\nZolt";
    case kIdsManufacturerId:
      return "Zolt";
    case kIdsProductNames:
    case kIdsEffectTypeName:
      return "Q70 Plug-In Editor\nQ70";
    case kIdsProductVersion:
    case kIdsVendorVersion:
      return "1";
    case kIdsEffectTypeId:
    case kIdsEffectProductId:
      return "ZQ70";
    case kIdsChunkName:
    case kIdsProduct:
      return "Q70 Plug-In Editor";
    case kIdsPlugInPath:
      return kVstLibraryRelativePath;
    case kIdsVendor:
      return "ZOLT";
    default:
      return "";
  }
}
}  // namespace

std::string LoadModuleString(int id) {
  constexpr size_t kBufferSize = 128;
  std::string text = ModuleStringText(id);
  if (text.size() > kBufferSize - 1) text.resize(kBufferSize - 1);
  return text;
}

uint32_t FourCharCode(const std::string& text) {
  uint32_t value = 0;
  for (char c : text) value = value << 8 | static_cast<uint8_t>(c);
  return value;
}

std::string GetVstLibraryPath() { return GetCommonFilesPath(LoadModuleString(kIdsPlugInPath)); }
