#pragma once
// The base of the six pages of the Global tab: a page built by code in one of the Global
// section kinds, with the "dump" button of the pages that edit the global settings, a
// builder for rows of a label and a bound control, and the page-menu list of its page.
#include <cstddef>
#include <memory>
#include <vector>

#include "editor/pages/kit/EditTabPageLayerBase.h"
#include "editor/pages/global/GlobalMath.h"
#include "editor/pages/kit/PageBuilder.h"

class CUfwBmp;
class QEControlContainer;

// A labelled parameter row: section kind, parameter id, control type, label.
struct GlobalRow {
  int kind;
  int id;
  int type;  // GlobalPageLayerBase::RowType
  const char* label;
};

class GlobalPageLayerBase : public EditTabPageLayerBase {
 public:
  enum RowType : int { kRowNone = 0, kRowCheckBox = 1, kRowText = 2, kRowValueBar = 3, kRowDropdown = 4 };
  // Page-own controls have ids from here up; the binding never resolves them.
  static constexpr int kOwnIdBase = 0x100000;
  static constexpr int kDumpButtonId = 0x100000;
  static constexpr int kRowPitch = 22;

  GlobalPageLayerBase(Q27Q0::IRemoteSynth* synth, int pageKind, PageKit::GlobalPage page);
  ~GlobalPageLayerBase() override;

  PageKit::GlobalPage GetGlobalPage() const { return m_page; }
  // The page is painted whole once built.
  bool BuildLayers() override;
  void GetUtilityMenuIds(std::vector<int>* ids) override;

  // The dump button at (495, 381), listened to by the page.
  void AddDumpButton();
  // Row i at y + 22 i: a label and a control bound to the row's parameter; a row of type
  // 0 leaves its place empty. Inside a panel when given (x and y then from its corner).
  // The controls, null for empty rows.
  std::vector<CUfwControl*> BuildRows(const GlobalRow* rows, size_t count, int x, int y,
                                      QEControlContainer* panel = nullptr);
  template <size_t N>
  std::vector<CUfwControl*> BuildRows(const GlobalRow (&rows)[N], int x, int y, QEControlContainer* panel = nullptr) {
    return BuildRows(rows, N, x, y, panel);
  }

  // A press of the dump button asks before the global data are sent; other controls go
  // on to the page's normal handling.
  void OnControlValueChanged(CUfwControl* control, int value) override;

  // The id of a bound row control.
  static constexpr int RowControlId(int kind, int id) { return kind * 0x10000 + id; }

 protected:
  PageKit::PageBuilder Builder() { return PageKit::PageBuilder(this, m_background); }
  // Bound to (kind, id) and refreshed with its enabled state.
  void BindIn(CUfwControl* control, int kind, Q27Q0::ParamId id);
  // A panel of the page filled with a colour, w x h, at (x, y); the fill is its skin, so
  // that the controls inside repaint it too.
  QEControlContainer* AddFillPanel(int x, int y, int width, int height, uint32_t fill);
  // Sets the text a page-own field shows.
  static void ShowText(CUfwControl* control, const std::string& text);
  // The control of the page with this id (user value 0).
  CUfwControl* Control(int id) { return FindControl(id, 0); }

 private:
  PageKit::GlobalPage m_page;
  std::vector<std::unique_ptr<CUfwBmp>> m_fills;
};
