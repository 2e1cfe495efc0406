#include "ui/UfwMenuWindow.h"

#include <algorithm>
#include <cstdlib>

#include "synth/platform/MessageLoop.h"
#include "ui/BitmapFont.h"
#include "ui/CUfwBmp.h"
#include "ui/CUfwOffscreenContext.h"
#include "ui/UfwFontHold.h"
#include "ui/UfwModal.h"
#include "ui/UfwNativeSurface.h"
#include "ui/platform/InputTranslation.h"
#include "ui/platform/NativeWindow.h"

namespace {

using Ufw::NativeEvent;
using Ufw::NativeEventType;

constexpr int kItemHeight = 18;
constexpr int kSeparatorHeight = 8;
constexpr int kBorder = 2;
constexpr int kTextLeft = 20;  // room for the check mark
constexpr int kTextRight = 16;
constexpr int kMinWidth = 80;
// A menu taller than the screen shows a part of its items between two arrows.
constexpr int kArrowHeight = 16;
constexpr int kWheelItems = 3;  // per notch
constexpr uint32_t kScrollTimer = 1;
constexpr uint32_t kScrollPeriodMs = 60;

constexpr uint32_t kBackground = 0xFFF0F0F0;
constexpr uint32_t kFrame = 0xFF707070;
constexpr uint32_t kText = 0xFF000000;
constexpr uint32_t kGreyedText = 0xFF9A9A9A;
constexpr uint32_t kHighlight = 0xFF3D64A8;
constexpr uint32_t kHighlightText = 0xFFFFFFFF;
constexpr uint32_t kSeparator = 0xFFB0B0B0;

class MenuTracker final : public Ufw::INativeWindowListener, private Ufw::MessageTarget {
 public:
  MenuTracker(const std::vector<CUfwPopupMenu::Item>& items, const BitmapFont* font) : m_items(items), m_font(font) {
    int textWidth = 0;
    int y = 0;
    for (const CUfwPopupMenu::Item& item : m_items) {
      m_tops.push_back(y);
      y += RowHeight(item);
      if (!item.separator) textWidth = std::max(textWidth, TextWidth(item.text));
    }
    m_tops.push_back(y);  // the end of the last row
    m_width = std::max(kMinWidth, kTextLeft + textWidth + kTextRight);
    m_height = y + 2 * kBorder;
    m_viewTop = kBorder;
    m_viewHeight = y;
  }

  void Highlight(int position) {
    if (position >= 0 && position < Count() && Choosable(position)) m_hot = position;
  }

  int Run(int screenX, int screenY, Ufw::INativeWindow* owner) {
    Ufw::MessageLoop& loop = Ufw::MessageLoop::Current();
    // Placed like the other window system's menus: kept on the screen, above the point
    // when there is no room below it, and scrolling when it is taller than the screen.
    int screenWidth = 0, screenHeight = 0;
    if (Ufw::NativeWindowSystem().ScreenSize(&screenWidth, &screenHeight)) {
      if (m_height > screenHeight) FitHeight(screenHeight);
      if (screenX + m_width > screenWidth) screenX = std::max(0, screenX - m_width);
      if (screenY + m_height > screenHeight) screenY = std::max(0, screenY - m_height);
    }
    // Opened on an item further down, the menu shows it in the middle.
    if (m_hot >= 0) ScrollTo(m_hot - VisibleRows() / 2);
    Ufw::PopupParams params;
    params.kind = Ufw::PopupKind::Menu;
    params.screenX = screenX;
    params.screenY = screenY;
    params.width = m_width;
    params.height = m_height;
    params.owner = owner;
    Ufw::ModalRun run(loop);
    m_run = &run;
    // As the other window system's menu loop does, it keeps every click and key to itself.
    CUfwModalScope modal(true);
    m_window = Ufw::NativeWindowSystem().CreatePopup(params, this);
    if (!m_window) return 0;
    m_window->GrabInput();
    Render();
    const Ufw::PumpExit exit = loop.RunModal(run);
    KillTimer(kScrollTimer);
    m_window->UngrabInput();
    m_window.reset();
    return exit == Ufw::PumpExit::Ended ? run.Result() : 0;
  }

  void OnNativeEvent(const NativeEvent& e) override {
    if (m_run->Ended()) return;
    switch (e.type) {
      // Drawn at once on this thread: what was drawn before the request is on the screen.
      case NativeEventType::FrameRequest: m_window->MarkFrame(e.frame); break;
      case NativeEventType::Paint: Render(); break;
      case NativeEventType::MouseMove:
        if (e.x != m_lastX || e.y != m_lastY) {
          if (m_lastX != kUnset) m_moved = true;
          m_lastX = e.x;
          m_lastY = e.y;
        }
        // Resting on an arrow scrolls that way, a row at once and then on a timer.
        if (const int way = ArrowAt(e.x, e.y); way != m_arrow) {
          m_arrow = way;
          if (way != 0) {
            ScrollBy(way);
            SetTimer(kScrollTimer, kScrollPeriodMs);
          } else {
            KillTimer(kScrollTimer);
          }
        }
        SetHot(Inside(e.x, e.y) ? ChoosableAt(e.y) : -1);
        break;
      case NativeEventType::MouseWheel:
        if (m_maxFirst > 0 && e.wheelDelta != 0) {
          ScrollBy((e.wheelDelta > 0 ? -kWheelItems : kWheelItems) * std::max(1, std::abs(e.wheelDelta) / 120));
          SetHot(Inside(e.x, e.y) ? ChoosableAt(e.y) : m_hot);
        }
        break;
      case NativeEventType::LButtonDown:
      case NativeEventType::LButtonDblClk:
      case NativeEventType::RButtonDown:
      case NativeEventType::RButtonDblClk:
        if (!Inside(e.x, e.y)) {
          m_run->End(0);
          return;
        }
        m_pressedInside = true;
        if (const int way = ArrowAt(e.x, e.y); way != 0) ScrollBy(way);
        SetHot(ChoosableAt(e.y));
        break;
      case NativeEventType::LButtonUp:
      case NativeEventType::RButtonUp: {
        // The release of the click that opened the menu chooses nothing unless the
        // pointer went somewhere first.
        if (!Inside(e.x, e.y) || (!m_pressedInside && !m_moved)) break;
        const int index = ChoosableAt(e.y);
        if (index >= 0) m_run->End(m_items[static_cast<size_t>(index)].id);
        break;
      }
      case NativeEventType::KeyDown: OnKey(e.keyCode); break;
      case NativeEventType::Close:
      case NativeEventType::Destroyed: m_run->End(0); break;
      default: break;
    }
  }

 private:
  static constexpr int kUnset = -100000;

  void OnMessage(uint32_t, uintptr_t, intptr_t) override {}
  void OnTimer(uint32_t) override {
    if (m_arrow == 0 || m_run->Ended()) return;
    ScrollBy(m_arrow);
    SetHot(m_lastX != kUnset && Inside(m_lastX, m_lastY) ? ChoosableAt(m_lastY) : -1);
  }

  void OnKey(int code) {
    switch (code) {
      case Ufw::kVkEscape: m_run->End(0); break;
      case Ufw::kVkReturn:
        if (m_hot >= 0) m_run->End(m_items[static_cast<size_t>(m_hot)].id);
        break;
      case Ufw::kVkDown: Step(m_hot, 1, true); break;
      case Ufw::kVkUp: Step(m_hot, -1, true); break;
      case Ufw::kVkHome: Step(-1, 1, false); break;
      case Ufw::kVkEnd: Step(Count(), -1, false); break;
      // A page on: the item that can be chosen at or before the one a view further.
      case Ufw::kVkNext: Step(std::min(Count() - 1, std::max(m_hot, 0) + VisibleRows()) + 1, -1, false); break;
      case Ufw::kVkPrior: Step(std::max(0, m_hot - VisibleRows()) - 1, 1, false); break;
      default: break;
    }
  }

  static int RowHeight(const CUfwPopupMenu::Item& item) { return item.separator ? kSeparatorHeight : kItemHeight; }
  int Count() const { return static_cast<int>(m_items.size()); }
  int TextWidth(const std::string& text) const {
    return m_font != nullptr ? UfwTextWidth(m_font, text.c_str()) : static_cast<int>(text.size()) * 6;
  }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
  bool Choosable(int index) const {
    const CUfwPopupMenu::Item& item = m_items[static_cast<size_t>(index)];
    return !item.separator && !item.greyed;
  }

  // Rows from m_first on, as many as fit whole between the arrows.
  void FitHeight(int screenHeight) {
    m_height = screenHeight;
    m_viewTop = kBorder + kArrowHeight;
    m_viewHeight = std::max(kItemHeight, m_height - 2 * (kBorder + kArrowHeight));
    // The last first row that still fills the view to the end.
    const int total = m_tops.back();
    m_maxFirst = 0;
    while (m_maxFirst < Count() && total - m_tops[static_cast<size_t>(m_maxFirst)] > m_viewHeight) ++m_maxFirst;
  }
  int LastVisible() const {  // one past
    int last = m_first;
    const int base = m_tops[static_cast<size_t>(m_first)];
    while (last < Count() && m_tops[static_cast<size_t>(last) + 1] - base <= m_viewHeight) ++last;
    return last;
  }
  int VisibleRows() const { return std::max(1, LastVisible() - m_first); }
  // Row top in the window of an item in view.
  int RowTop(int index) const {
    return m_viewTop + m_tops[static_cast<size_t>(index)] - m_tops[static_cast<size_t>(m_first)];
  }
  // -1 on the upper arrow, 1 on the lower one, 0 elsewhere (and always when nothing scrolls).
  int ArrowAt(int x, int y) const {
    if (m_maxFirst == 0 || x < 0 || x >= m_width) return 0;
    if (y >= 0 && y < m_viewTop) return -1;
    if (y >= m_viewTop + m_viewHeight && y < m_height) return 1;
    return 0;
  }
  int ChoosableAt(int y) const {
    if (y < m_viewTop || y >= m_viewTop + m_viewHeight) return -1;
    for (int i = m_first; i < LastVisible(); ++i) {
      const int top = RowTop(i);
      if (y >= top && y < top + RowHeight(m_items[static_cast<size_t>(i)])) return Choosable(i) ? i : -1;
    }
    return -1;
  }

  void ScrollTo(int first) {
    first = std::clamp(first, 0, m_maxFirst);
    if (first == m_first) return;
    m_first = first;
    Render();
  }
  void ScrollBy(int rows) { ScrollTo(m_first + rows); }
  void ShowItem(int index) {
    if (index < m_first)
      ScrollTo(index);
    else if (index >= LastVisible())
      ScrollTo(m_first + index - LastVisible() + 1);
  }

  // From index, the next item that can be chosen in the direction; wrap goes round the
  // ends (the arrows), else the search stops there.
  void Step(int index, int direction, bool wrap) {
    const int count = Count();
    for (int n = 0; n < count; ++n) {
      if (wrap)
        index = index < 0 ? (direction > 0 ? 0 : count - 1) : (index + direction + count) % count;
      else
        index += direction;
      if (index < 0 || index >= count) return;
      if (Choosable(index)) {
        ShowItem(index);
        SetHot(index);
        return;
      }
    }
  }
  void SetHot(int index) {
    if (index == m_hot) return;
    m_hot = index;
    Render();
  }

  void DrawArrow(CUfwOffscreenContext& ctx, int top, bool up, bool active) {
    ctx.SetBrushColor(kBackground);
    ctx.FillRectI(kBorder, top, m_width - 2 * kBorder, kArrowHeight);
    ctx.SetBrushColor(active ? kText : kGreyedText);
    // A triangle of rows 1, 3, 5, 7 and 9 pixels wide, pointing the way it scrolls.
    const int centre = m_width / 2;
    for (int k = 0; k < 5; ++k) {
      const int row = up ? top + 5 + k : top + kArrowHeight - 6 - k;
      ctx.FillRectI(centre - k, row, 2 * k + 1, 1);
    }
  }

  void Render() {
    if (!m_window) return;
    CUfwOffscreenContext ctx(m_width, m_height);
    CUfwBmp* bmp = ctx.GetBitmap();
    if (bmp == nullptr || !bmp->HasPixels()) return;
    ctx.SetBrushColor(kFrame);
    ctx.FillRectI(0, 0, m_width, m_height);
    ctx.SetBrushColor(kBackground);
    ctx.FillRectI(1, 1, m_width - 2, m_height - 2);
    for (int i = m_first; i < LastVisible(); ++i) {
      const CUfwPopupMenu::Item& item = m_items[static_cast<size_t>(i)];
      const int top = RowTop(i);
      if (item.separator) {
        ctx.SetBrushColor(kSeparator);
        ctx.FillRectI(kBorder + 2, top + kSeparatorHeight / 2, m_width - 2 * kBorder - 4, 1);
        continue;
      }
      const bool hot = i == m_hot;
      if (hot) {
        ctx.SetBrushColor(kHighlight);
        ctx.FillRectI(kBorder, top, m_width - 2 * kBorder, kItemHeight);
      }
      const uint32_t colour = item.greyed ? kGreyedText : hot ? kHighlightText : kText;
      if (item.checked) {
        ctx.SetBrushColor(colour);
        // A tick: a short stroke down and a long one up, a pixel wide each.
        for (int k = 0; k < 3; ++k) ctx.FillRectI(6 + k, top + 8 + k, 1, 2);
        for (int k = 0; k < 5; ++k) ctx.FillRectI(9 + k, top + 9 - k, 1, 2);
      }
      if (m_font != nullptr)
        ctx.DrawText(kTextLeft, top + (kItemHeight - m_font->cellHeight) / 2, item.text.c_str(),
                     m_width - kTextLeft - kBorder, m_font, colour, false);
    }
    if (m_maxFirst > 0) {
      DrawArrow(ctx, kBorder, true, m_first > 0);
      DrawArrow(ctx, m_viewTop + m_viewHeight, false, m_first < m_maxFirst);
    }
    UfwPresentBitmap(m_window.get(), bmp);
  }

  const std::vector<CUfwPopupMenu::Item>& m_items;
  const BitmapFont* m_font;
  std::vector<int> m_tops;  // of each row from the first, and the end of the last
  int m_width = 0, m_height = 0;
  int m_viewTop = 0, m_viewHeight = 0;  // the rows' part of the window
  int m_first = 0;                      // the first row in view
  int m_maxFirst = 0;                   // 0 unless the menu scrolls
  int m_arrow = 0;                      // the arrow the pointer rests on
  int m_hot = -1;
  bool m_moved = false;
  bool m_pressedInside = false;
  int m_lastX = kUnset, m_lastY = kUnset;
  Ufw::ModalRun* m_run = nullptr;
  std::unique_ptr<Ufw::INativeWindow> m_window;
};

}  // namespace

int UfwTrackMenu(const std::vector<CUfwPopupMenu::Item>& items, int screenX, int screenY, Ufw::INativeWindow* owner,
                 int initialPosition) {
  if (items.empty()) return 0;
  CUfwFontHold fonts("FontGeneva9");
  MenuTracker tracker(items, fonts.Font());
  tracker.Highlight(initialPosition);
  return tracker.Run(screenX, screenY, owner);
}
