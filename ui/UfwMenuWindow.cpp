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

constexpr uint32_t kBackground = 0xFFF0F0F0;
constexpr uint32_t kFrame = 0xFF707070;
constexpr uint32_t kText = 0xFF000000;
constexpr uint32_t kGreyedText = 0xFF9A9A9A;
constexpr uint32_t kHighlight = 0xFF3D64A8;
constexpr uint32_t kHighlightText = 0xFFFFFFFF;
constexpr uint32_t kSeparator = 0xFFB0B0B0;

class MenuTracker final : public Ufw::INativeWindowListener {
 public:
  MenuTracker(const std::vector<CUfwPopupMenu::Item>& items, const BitmapFont* font) : m_items(items), m_font(font) {
    int textWidth = 0;
    int y = kBorder;
    for (const CUfwPopupMenu::Item& item : m_items) {
      m_tops.push_back(y);
      y += item.separator ? kSeparatorHeight : kItemHeight;
      if (!item.separator) textWidth = std::max(textWidth, TextWidth(item.text));
    }
    m_width = std::max(kMinWidth, kTextLeft + textWidth + kTextRight);
    m_height = y + kBorder;
  }

  void Highlight(int position) {
    if (position >= 0 && position < static_cast<int>(m_items.size()) && Choosable(position)) m_hot = position;
  }

  int Run(int screenX, int screenY, Ufw::INativeWindow* owner) {
    Ufw::MessageLoop& loop = Ufw::MessageLoop::Current();
    // Placed like the other window system's menus: kept on the screen, and above the
    // point when there is no room below it.
    int screenWidth = 0, screenHeight = 0;
    if (Ufw::NativeWindowSystem().ScreenSize(&screenWidth, &screenHeight)) {
      if (screenX + m_width > screenWidth) screenX = std::max(0, screenX - m_width);
      if (screenY + m_height > screenHeight) screenY = std::max(0, screenY - m_height);
    }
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
    m_window->UngrabInput();
    m_window.reset();
    return exit == Ufw::PumpExit::Ended ? run.Result() : 0;
  }

  void OnNativeEvent(const NativeEvent& e) override {
    if (m_run->Ended()) return;
    switch (e.type) {
      case NativeEventType::Paint: Render(); break;
      case NativeEventType::MouseMove:
        if (e.x != m_lastX || e.y != m_lastY) {
          if (m_lastX != kUnset) m_moved = true;
          m_lastX = e.x;
          m_lastY = e.y;
        }
        SetHot(Inside(e.x, e.y) ? ChoosableAt(e.y) : -1);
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
      case NativeEventType::KeyDown:
        if (e.keyCode == Ufw::kVkEscape) {
          m_run->End(0);
        } else if (e.keyCode == Ufw::kVkReturn) {
          if (m_hot >= 0) m_run->End(m_items[static_cast<size_t>(m_hot)].id);
        } else if (e.keyCode == Ufw::kVkDown || e.keyCode == Ufw::kVkUp) {
          Step(e.keyCode == Ufw::kVkDown ? 1 : -1);
        }
        break;
      case NativeEventType::Close:
      case NativeEventType::Destroyed: m_run->End(0); break;
      default: break;
    }
  }

 private:
  static constexpr int kUnset = -100000;

  int TextWidth(const std::string& text) const {
    return m_font != nullptr ? UfwTextWidth(m_font, text.c_str()) : static_cast<int>(text.size()) * 6;
  }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
  bool Choosable(int index) const {
    const CUfwPopupMenu::Item& item = m_items[static_cast<size_t>(index)];
    return !item.separator && !item.greyed;
  }
  int ChoosableAt(int y) const {
    for (size_t i = 0; i < m_items.size(); ++i) {
      const int height = m_items[i].separator ? kSeparatorHeight : kItemHeight;
      if (y >= m_tops[i] && y < m_tops[i] + height) return Choosable(static_cast<int>(i)) ? static_cast<int>(i) : -1;
    }
    return -1;
  }
  void Step(int direction) {
    const int count = static_cast<int>(m_items.size());
    int index = m_hot;
    for (int n = 0; n < count; ++n) {
      index = index < 0 ? (direction > 0 ? 0 : count - 1) : (index + direction + count) % count;
      if (Choosable(index)) {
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

  void Render() {
    if (!m_window) return;
    CUfwOffscreenContext ctx(m_width, m_height);
    CUfwBmp* bmp = ctx.GetBitmap();
    if (bmp == nullptr || !bmp->HasPixels()) return;
    ctx.SetBrushColor(kFrame);
    ctx.FillRectI(0, 0, m_width, m_height);
    ctx.SetBrushColor(kBackground);
    ctx.FillRectI(1, 1, m_width - 2, m_height - 2);
    for (size_t i = 0; i < m_items.size(); ++i) {
      const CUfwPopupMenu::Item& item = m_items[i];
      const int top = m_tops[i];
      if (item.separator) {
        ctx.SetBrushColor(kSeparator);
        ctx.FillRectI(kBorder + 2, top + kSeparatorHeight / 2, m_width - 2 * kBorder - 4, 1);
        continue;
      }
      const bool hot = static_cast<int>(i) == m_hot;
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
    UfwPresentBitmap(m_window.get(), bmp);
  }

  const std::vector<CUfwPopupMenu::Item>& m_items;
  const BitmapFont* m_font;
  std::vector<int> m_tops;
  int m_width = 0, m_height = 0;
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
