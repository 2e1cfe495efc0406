#include "editor/pagemenu/UtilityMenuItem.h"

#include <algorithm>

namespace {

// Made when the library is loaded, released when it goes.
const std::vector<UtilityMenuItem> kRecords = {
    {-1, 0, "Separator"},
    {1003, 0, "Load"},
    {1004, 0, "Save"},
    {1005, 0, "Import"},
    {1006, 0, "Export"},
    {1007, 0, "Receive All"},
    {1008, 0, "Transmit All"},
    {1028, 0, "Copy Arpeggiator"},
    {1022, 0, "Copy Insert Effect"},
    {1023, 0, "Copy Master Effect"},
    {1024, 0, "Swap Master Effect"},
    {1000, 0, "Write Program"},
    {1001, 0, "Copy Osillator"},
    {1028, 0, "Swap Osillator"},
    {1009, 0, "Receive Prog"},
    {1010, 0, "Transmit Prog"},
    {1011, 0, "Receive 1 Prog"},
    {1012, 0, "Transmit 1 Prog"},
    {1021, 0, "Write Combination"},
    {1025, 0, "Drum Kit IFX Patch"},
    {1013, 0, "Receive Combi"},
    {1014, 0, "Transmit Combi"},
    {1015, 0, "Receive 1 Combi"},
    {1016, 0, "Transmit 1 Combi"},
    {1026, 0, "Write Multi"},
    {1027, 0, "Copy From Combination"},
    {1017, 0, "Receive Multi"},
    {1018, 0, "Transmit Multi"},
    {1019, 0, "Receive 1 Multi"},
    {1020, 0, "Transmit 1 Multi"},
    {1029, 0, "Receive Global Data"},
    {1030, 0, "Transmit Global Data"},
    {1031, 0, "Receive Drum Kit"},
    {1032, 0, "Transmit Drum Kit"},
    {1033, 0, "Receive Arpeggio Pattern"},
    {1034, 0, "Transmit Arpeggio Pattern"},
    {1035, 0, "Receive ExtControl Data"},
    {1036, 0, "Transmit ExtControl Data"},
    {1037, 0, "Save Default"},
    {1038, 0, "Restore Data"},
    {1039, 0, "Write Global Setting"},
    {1040, 0, "Copy Scale"},
    {1041, 0, "Write Drum Kits"},
    {1042, 0, "Rename Drum Kit"},
    {1043, 0, "Copy Drum Kit"},
    {1044, 0, "Copy Key Setup"},
    {1045, 0, "Write Arpeggio Patterns"},
    {1046, 0, "Rename Arpeggio Pattern"},
    {1047, 0, "Copy Arpeggio Pattern"},
    {1048, 0, "Copy Steps"},
    {1049, 0, "Delete Step"},
    {1050, 0, "Insert Step"},
    {1051, 0, "Write Ext.Control Setups"},
    {1052, 0, "Rename Ext.Control Setup"},
    {1053, 0, "Reset Ext.Control Setup"},
    {1054, 0, "All Sound Off"},
};

constexpr int kHidden[] = {1001, 1002, 1022, 1023, 1024, 1025, 1027, 1028,
                           1040, 1043, 1044, 1047, 1048, 1049, 1050, 1053};

}  // namespace

const std::vector<UtilityMenuItem>& UtilityMenuRecords() { return kRecords; }

const UtilityMenuItem& UtilityMenuRecord(int id) {
  for (const UtilityMenuItem& record : kRecords)
    if (record.id == id) return record;
  return kRecords.front();
}

bool IsHiddenUtilityMenuItem(int id) { return std::find(std::begin(kHidden), std::end(kHidden), id) != std::end(kHidden); }
