#include "editor/mainwindow/MainTabPage.h"

#include <utility>

#include "ui/resources/CBitmapCache.h"
#include "ui/core/CUfwBmp.h"

namespace {
constexpr int S = kCmdSeparator;

const std::vector<int>& IdsOf(MainTabPage::Family family) {
  static const std::vector<int> none;
  static const std::vector<int> program = {1000, S, 1003, 1004, S, 1005, 1006, S, 1007, 1008, 1009, 1010, 1011, 1012};
  static const std::vector<int> combination = {1021, S,    1003, 1004, S,    1005, 1006,
                                               S,    1007, 1008, 1013, 1014, 1015, 1016};
  static const std::vector<int> multi = {1026, S, 1003, 1004, S, 1005, 1006, S, 1007, 1008, 1017, 1018, 1019, 1020};
  static const std::vector<int> system = {1039, S, 1003, 1004, S, 1005, 1006, S, 1007, 1008, 1029, 1030};
  static const std::vector<int> userScale = {1039, 1040, S, 1003, 1004, S, 1005, 1006, S, 1007, 1008, 1029, 1030};
  static const std::vector<int> drumKit = {1041, 1042, 1043, 1044, S,    1003, 1004, S,
                                           1005, 1006, S,    1007, 1008, 1031, 1032};
  static const std::vector<int> arpPattern = {1045, 1046, 1047, 1048, 1049, 1050, S,    1003, 1004,
                                              S,    1005, 1006, S,    1007, 1008, 1033, 1034};
  static const std::vector<int> softwareSetup = {1037, 1038, S, 1003, 1004, S, 1005, 1006, S, 1007, 1008};
  switch (family) {
    case MainTabPage::kProgram: return program;
    case MainTabPage::kCombination: return combination;
    case MainTabPage::kMulti: return multi;
    case MainTabPage::kGlobalSystem: return system;
    case MainTabPage::kGlobalUserScale: return userScale;
    case MainTabPage::kGlobalDrumKit: return drumKit;
    case MainTabPage::kGlobalArpPattern: return arpPattern;
    case MainTabPage::kGlobalSoftwareSetup: return softwareSetup;
    case MainTabPage::kNoMenu: break;
  }
  return none;
}
}  // namespace

std::vector<UtilityMenuItem> UtilityMenuItemsOf(MainTabPage::Family family) {
  std::vector<UtilityMenuItem> items;
  for (int id : IdsOf(family)) items.push_back(UtilityMenuRecord(id));
  return items;
}

MainTabPage::MainTabPage(Q27Q0::IRemoteSynth* synth, const char* name, Family family)
    : CTabPageLayer(synth, name), m_family(family) {}

bool MainTabPage::CreateWithSkin(const char* skinName, CUfwWindow* window) {
  CBitmapCache* cache = CBitmapCache::Instance();
  CUfwBmp* skin = cache != nullptr ? cache->GetBitmap(skinName) : nullptr;
  if (skin == nullptr || !CreateWithBackground(PageBackground{0, 0, skin}, window)) return false;
  SetDirty();
  return true;
}

void MainTabPage::GetUtilityMenuItems(std::vector<UtilityMenuItem>* items) const {
  if (items == nullptr) return;
  for (UtilityMenuItem& item : UtilityMenuItemsOf(m_family)) items->push_back(std::move(item));
}
