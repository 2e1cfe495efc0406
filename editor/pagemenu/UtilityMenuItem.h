#pragma once
// The records of the page menu: every command a page can offer, with the label the menu
// shows. Pages hand copies of them to the menu; the menu leaves out the hidden ones.
#include <string>
#include <vector>

struct UtilityMenuItem {
  enum : int { kSeparator = 1, kGreyed = 2 };

  int id;
  int flags;  // bit 0 separator, bit 1 greyed
  std::string label;
};

// Command ids of the page menu.
enum UtilityMenuCommand : int {
  kCmdSeparator = -1,
  kCmdWriteProgram = 1000,
  kCmdLoad = 1003,
  kCmdSave = 1004,
  kCmdImport = 1005,
  kCmdExport = 1006,
  kCmdReceiveAll = 1007,
  kCmdTransmitAll = 1008,
  kCmdReceiveProg = 1009,
  kCmdTransmitProg = 1010,
  kCmdReceiveOneProg = 1011,
  kCmdTransmitOneProg = 1012,
  kCmdWriteCombination = 1021,
  kCmdWriteMulti = 1026,
  kCmdReceiveGlobal = 1029,
  kCmdRenameDrumKit = 1042,
  kCmdRenameArpPattern = 1046,
  kCmdRenameExtControl = 1052,
  kCmdAllSoundOff = 1054,
};

// Every record, in the order of the table; two records share id 1028.
const std::vector<UtilityMenuItem>& UtilityMenuRecords();
// The first record with the id; the separator's when there is none.
const UtilityMenuItem& UtilityMenuRecord(int id);
// Commands that the menu never shows, whichever page offers them: they have no action.
bool IsHiddenUtilityMenuItem(int id);
