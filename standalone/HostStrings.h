#pragma once
// The standalone program's string table: what it answers the plug-in, its window title,
// its single-instance name, where the plug-in lies, and its one message.
enum HostStringId : int {
  kIdsVendor = 1,          // vendor string answered to the plug-in
  kIdsVendorVersion = 2,   // vendor version, read as a number
  kIdsProduct = 3,         // product string: the plug-in knows this host by it
  kIdsProductCode = 4,     // the single-instance name
  kIdsPlugInPath = 5,      // the plug-in library below the common files folder
  kIdsTitle = 128,         // window title and message-box caption
  kIdsActivationFailed = 129,
};

// The text of id; an empty text for an id that is not in the table.
const char* LoadHostString(int id);
