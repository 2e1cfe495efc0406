#pragma once
// The base of every edit page of the main tabs and of the effect editor: a tab page bound
// in one section kind, painted with its panels, with a strip of lower tabs whose pages
// come from the layout table, selectors that ask the main window for a red browser, and
// a refresh of every control at once when the instrument's data were transferred.
#include <string>
#include <vector>

#include "editor/layers/CTabPageLayer.h"

class CUfwUiLock;

// What the main window's idle step opens for a request.
enum PageRequest : int { kRequestAbout = 0, kRequestRedBrowser = 1, kRequestWriteBrowser = 2 };

// What an edit page asks of the main window.
class IPageHost {
 public:
  // kRequestRedBrowser: a red browser of the type for the parameter id of the page kind.
  virtual void PostBrowserRequest(PageRequest kind, int browserType, int pageKind, int paramId) = 0;

 protected:
  ~IPageHost() = default;
};

// Holds the UI lock of the page's editor window, when it has one, for a handler that
// runs outside the window's input and repaint paths (synth notices handled at once).
class PageUiLock {
 public:
  explicit PageUiLock(CUfwWindowLayer* page);
  ~PageUiLock();
  PageUiLock(const PageUiLock&) = delete;
  PageUiLock& operator=(const PageUiLock&) = delete;

 private:
  CUfwUiLock* m_lock;
};

class EditTabPageLayerBase : public CTabPageLayer {
 public:
  static constexpr int kLowerTabsY = 142;

  EditTabPageLayerBase(Q27Q0::IRemoteSynth* synth, int pageKind);

  // The page-menu commands this page offers, in order (-1 a separator); none here.
  virtual void GetUtilityMenuIds(std::vector<int>* /*ids*/) {}
  // The lower strip at (7, y) from the named tab skin over the page's background.
  virtual bool CreateLowerTabs(const std::string& skinName, int y);
  // A page of the layout table appended to the lower strip; a note-typing page when
  // typing is set. Null when the page has no lower strip.
  CTabPageLayer* AddLayoutSubPage(int layerId, bool typing = false, const char* background = nullptr);
  // The lower strip shows tab index (a negative one: the first); an index past the last
  // tab, or a page without a strip, changes nothing.
  void SelectLowerTab(int index, bool redraw);

  void SetPageHost(IPageHost* host) { m_host = host; }
  IPageHost* GetPageHost() const { return m_host; }

  // A page shown paints itself whole at its next idle: its controls alone would draw only
  // themselves, over no background, panels or decorations.
  bool Show(bool now) override;
  // The panels lie between the background and the decorations.
  void PaintBackground(CUfwDrawContext* ctx) override;
  // Selectors open their red browser.
  bool OnControlAction(CUfwControl* control, int x, int y, UfwKeyModifiers mods) override;
  // Handled at once, not queued: every control shows the transferred data.
  void OnDataChanged(Q27Q0::IRemoteSynth* synth, int kind, const uint8_t sound[2]) override;

 protected:
  IPageHost* m_host = nullptr;  // not owned
};
