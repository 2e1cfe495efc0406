#pragma once
// A page of one of the main window's tab strips, standing in for the edit page of its
// place until that page is built: it shows the page's empty frame and offers the page
// menu the records of its page family, as the edit page will.
#include <string>
#include <vector>

#include "editor/pagemenu/UtilityMenuItem.h"
#include "editor/layers/CTabPageLayer.h"

class MainTabPage : public CTabPageLayer {
 public:
  // The page families, by the records they offer the page menu.
  enum Family : int {
    kNoMenu,
    kProgram,
    kCombination,
    kMulti,
    kGlobalSystem,  // system and MIDI, category names
    kGlobalUserScale,
    kGlobalDrumKit,
    kGlobalArpPattern,
    kGlobalSoftwareSetup,
  };

  MainTabPage(Q27Q0::IRemoteSynth* synth, const char* name, Family family);

  // Created at (0, 0) in window with the skin's size; false without the skin.
  bool CreateWithSkin(const char* skinName, CUfwWindow* window);
  // The page's records in the order the menu shows them; none for kNoMenu.
  virtual void GetUtilityMenuItems(std::vector<UtilityMenuItem>* items) const;
  bool IsEditPage() const { return m_family != kNoMenu; }

 private:
  Family m_family;
};

// The records a page family offers, in order.
std::vector<UtilityMenuItem> UtilityMenuItemsOf(MainTabPage::Family family);
