#pragma once
// The module's string table and what is made of it.
#include <cstdint>
#include <string>

enum ModuleStringId : int {
  kIdsManufacturerNames = 128,  // long and short, separated by a line feed
  kIdsManufacturerId = 129,     // four-character code
  kIdsProductNames = 130,
  kIdsProductVersion = 131,  // a number
  kIdsEffectTypeName = 132,
  kIdsEffectTypeId = 133,  // also the session chunk's id
  kIdsEffectProductId = 134,
  kIdsChunkName = 135,  // also the last line of the activation failure message
  kIdsPlugInPath = 136,  // the plug-in library below the common files folder
  kIdsVendor = 144,      // answered to the plug-in
  kIdsVendorVersion = 145,
  kIdsProduct = 146,
};

// The text of id (at most 127 characters); empty for an id not in the table.
std::string LoadModuleString(int id);
// A text as a four-character code: each character shifted in from the right.
uint32_t FourCharCode(const std::string& text);
// The plug-in library; empty when it is not there.
std::string GetVstLibraryPath();
