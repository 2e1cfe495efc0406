#pragma once
// A page of one of the main window's tab strips, standing in for the edit page of its
// place until that page is built: it shows the page's empty frame and offers the page
// menu the records of its page family, as the edit page will.
#include <string>
#include <vector>

#include "editor/UtilityMenuItem.h"
#include "editor/layers/QESynthLayer.h"
#include "ui/controls/CTabControl.h"

class MainTabPage : public QESynthLayer, public ITabPage {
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

  MainTabPage(Q27Q0::IRemoteSynth* synth, std::string name, Family family);
  ~MainTabPage() override;

  // Created at (0, 0) in window with the skin's size; false without the skin.
  bool CreateWithBackground(const char* skinName, CUfwWindow* window);
  // The page's records in the order the menu shows them; none for kNoMenu.
  virtual void GetUtilityMenuItems(std::vector<UtilityMenuItem>* items) const;
  bool IsEditPage() const { return m_family != kNoMenu; }
  const std::string& GetName() const { return m_name; }

  // ITabPage.
  CUfwWindowLayer* GetPageLayer() override { return this; }
  CTabControl* GetOwnerTab() const override { return m_ownerTab; }
  void SetOwnerTab(CTabControl* tab) override { m_ownerTab = tab; }

 private:
  std::string m_name;
  Family m_family;
  CTabControl* m_ownerTab = nullptr;  // not owned
};

// The records a page family offers, in order.
std::vector<UtilityMenuItem> UtilityMenuItemsOf(MainTabPage::Family family);
