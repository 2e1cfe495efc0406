#pragma once
// A rectangular panel of a page: a background and a selection mark under a group of
// controls, which the page shows, hides and selects as one. The page owns its panels.
#include <cstdint>
#include <vector>

class CUfwBmp;
class CUfwControl;
class CUfwDrawContext;
class QESynthLayer;

class QEControlContainer {
 public:
  static constexpr uint32_t kMarkColour = 0xFFFF0000;

  // A width or height of 0 takes the background skin's.
  QEControlContainer(QESynthLayer* page, int x, int y, int width, int height, CUfwBmp* background,
                     uint32_t fillColour, bool selectable);
  virtual ~QEControlContainer() = default;
  QEControlContainer(const QEControlContainer&) = delete;
  QEControlContainer& operator=(const QEControlContainer&) = delete;

  // The background or the fill, and red corner marks when selectable and selected.
  virtual void Paint(CUfwDrawContext* ctx);

  void AddControl(CUfwControl* control) { m_controls.push_back(control); }
  const std::vector<CUfwControl*>& GetControls() const { return m_controls; }
  QESynthLayer* GetPage() const { return m_page; }
  int GetJumpCode() const { return m_jumpCode; }
  void SetJumpCode(int code) { m_jumpCode = code; }
  int GetX() const { return m_x; }
  int GetY() const { return m_y; }
  int GetWidth() const { return m_w; }
  int GetHeight() const { return m_h; }
  bool IsVisible() const { return m_visible != 0; }
  void SetVisible(bool visible) { m_visible = visible ? 1 : 0; }
  bool IsSelected() const { return m_selected != 0; }
  void SetSelected(bool selected) { m_selected = selected ? 1 : 0; }
  bool IsSelectable() const { return m_selectable != 0; }
  CUfwBmp* GetBackground() const { return m_background; }
  void SetBackground(CUfwBmp* skin) { m_background = skin; }

 private:
  std::vector<CUfwControl*> m_controls;  // not owned
  QESynthLayer* m_page;                  // not owned
  int m_jumpCode = -1;
  int m_x, m_y, m_w, m_h;
  CUfwBmp* m_background;
  uint32_t m_fillColour;
  uint8_t m_visible = 1;
  uint8_t m_selected = 0;
  uint8_t m_selectable;
};
