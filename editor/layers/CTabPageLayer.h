#pragma once
// One page of a tab control: a synth layer that opens and closes, may carry a strip of
// lower tabs of its own, and can build itself from a record of the page-layout table. The
// page owns the controls it holds: teardown removes, destroys and deletes them.
#include <memory>
#include <string>

#include "editor/layers/QESynthLayer.h"
#include "ui/controls/CTabControl.h"
#include "ui/core/UfwOwned.h"

class CUfwBmp;
class CUfwWindow;
struct LayoutElement;

// A page's background and size; a width or height of 0 takes the bitmap's.
struct PageBackground {
  int width = 0;
  int height = 0;
  CUfwBmp* bitmap = nullptr;
};

// Takes every page out of the strip: the strip only lists its pages, so each is destroyed
// and deleted here.
void DestroyTabPages(CTabControl* tab);

class CTabPageLayer : public QESynthLayer, public ITabPage {
 public:
  // The skin of a layout page when the builder names none.
  static constexpr const char* kDefaultLayoutSkin = "Background_SubTab";

  CTabPageLayer(Q27Q0::IRemoteSynth* synth, const char* name);
  ~CTabPageLayer() override;

  // Creates the page on the window with the named skin (or the default one) and one control
  // per child of the record, each bound to its parameter and showing its value. A null
  // record gives an empty page of the skin's size.
  virtual bool BuildFromLayout(const LayoutElement* record, CUfwWindow* window, const char* skinName);
  virtual bool CreateWithBackground(const PageBackground& background, CUfwWindow* window);
  // Shows the holding tab control and the page, once per open cycle.
  virtual void Open();
  // Ends the open cycle; a page on a modal layer asks that layer to go.
  virtual void Close();

  void BuildIfPending() override;
  bool Show(bool now) override;
  bool Hide(bool now) override;
  bool Move(int x, int y, bool redraw) override;
  // Any press on the page first ends a running audition, discarding it.
  bool DispatchLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;
  // Every control's tick, then the synth events.
  void OnIdle(int elapsedMs) override;
  // The synth layer's teardown, then the lower pages and their strip go, the page leaves
  // its tab control, and every control left is destroyed and deleted.
  bool TearDownLayers() override;

  // ITabPage
  CUfwWindowLayer* GetPageLayer() override { return this; }
  CTabControl* GetOwnerTab() const override { return m_ownerTab; }
  void SetOwnerTab(CTabControl* tab) override { m_ownerTab = tab; }

  // The strip of lower tabs belongs to the page from here on; it is added to the page as a
  // control. A second strip replaces (and deletes) the first with its pages.
  void SetLowerTabs(CTabControl* tabs);
  CTabControl* GetLowerTabs() const { return m_lowerTabs.get(); }

  const std::string& GetName() const { return m_name; }
  bool IsOpen() const { return m_open; }

 private:
  void DeleteLowerTabs();

  std::string m_name;
  CTabControl* m_ownerTab = nullptr;  // not owned
  UfwOwned<CTabControl> m_lowerTabs;
  bool m_open = false;
};
