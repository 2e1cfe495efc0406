#include "standalone/HostStrings.h"

#include "vsthost/PlugInPath.h"

const char* LoadHostString(int id) {
  switch (id) {
    case kIdsVendor:
      return "ZOLT";
    case kIdsVendorVersion:
      return "1";
    case kIdsProduct:
      return "Q70 Editor";
    case kIdsProductCode:
      return "Q2790";
    case kIdsPlugInPath:
      return kVstLibraryRelativePath;
    case kIdsTitle:
      return "Q70 Editor";
    case kIdsActivationFailed:
      return "Plug-in activation failed";
    default:
      return "";
  }
}
