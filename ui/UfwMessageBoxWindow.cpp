#include "ui/UfwMessageBoxWindow.h"

#include <algorithm>

#include "synth/platform/MessageLoop.h"
#include "synth/platform/Trace.h"
#include "ui/CUfwBmp.h"
#include "ui/CUfwOffscreenContext.h"
#include "ui/CUfwWindow.h"
#include "ui/UfwDialogPaint.h"
#include "ui/UfwFontHold.h"
#include "ui/UfwModal.h"
#include "ui/UfwNativeSurface.h"
#include "ui/platform/InputTranslation.h"
#include "ui/platform/NativeWindow.h"

namespace Ufw {

namespace {

constexpr int kMaxTextWidth = 360;
constexpr int kMargin = 16;
constexpr int kLineHeight = 14;
constexpr int kButtonWidth = 76;
constexpr int kButtonHeight = 22;
constexpr int kButtonGap = 8;


struct Button {
  const char* label;
  MessageBoxAnswer answer;
};

class BoxWindow final : public INativeWindowListener {
 public:
  BoxWindow(const MessageBoxRequest& request, const BitmapFont* font) : m_request(request), m_font(font) {
    switch (request.buttons) {
      case MessageBoxButtons::OkCancel: m_buttons = {{"OK", MessageBoxAnswer::Ok}, {"Cancel", MessageBoxAnswer::Cancel}}; break;
      case MessageBoxButtons::YesNo: m_buttons = {{"Yes", MessageBoxAnswer::Yes}, {"No", MessageBoxAnswer::No}}; break;
      default: m_buttons = {{"OK", MessageBoxAnswer::Ok}}; break;
    }
    m_lines = WrapMessageText(request.text, kMaxTextWidth, [this](const std::string& t) { return TextWidth(t); });
    int textWidth = 0;
    for (const std::string& line : m_lines) textWidth = std::max(textWidth, TextWidth(line));
    const int buttonsWidth = static_cast<int>(m_buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
    m_width = std::max({textWidth, buttonsWidth, 200}) + 2 * kMargin;
    m_height = kMargin + static_cast<int>(m_lines.size()) * kLineHeight + kMargin + kButtonHeight + kMargin;
  }

  MessageBoxAnswer Run() {
    MessageLoop& loop = MessageLoop::Current();
    PopupParams params;
    params.kind = PopupKind::Dialog;
    params.width = m_width;
    params.height = m_height;
    params.title = m_request.caption;
    int screenWidth = 800, screenHeight = 600;
    NativeWindowSystem().ScreenSize(&screenWidth, &screenHeight);
    int centreX = screenWidth / 2, centreY = screenHeight / 2;
    INativeWindow* owner = m_request.owner != nullptr ? m_request.owner->GetNativeWindow() : nullptr;
    if (owner != nullptr) {
      // Over the middle of the window that asks.
      int x = owner->Width() / 2, y = owner->Height() / 2;
      if (owner->ClientToScreen(&x, &y)) {
        centreX = x;
        centreY = y;
      }
      params.owner = owner;
    }
    params.screenX = std::clamp(centreX - m_width / 2, 0, std::max(0, screenWidth - m_width));
    params.screenY = std::clamp(centreY - m_height / 2, 0, std::max(0, screenHeight - m_height));

    ModalRun run(loop);
    m_run = &run;
    CUfwModalScope modal(owner != nullptr);
    m_window = NativeWindowSystem().CreatePopup(params, this);
    if (!m_window) {
      TracePrintf("UFW: no window for the message \"%s\"\n", m_request.text.c_str());
      return MessageBoxAnswer::Closed;
    }
    Render();
    // Without a window manager the box is up already and takes the keyboard now; with one
    // it takes it at its first paint.
    m_window->TakeFocus();
    const PumpExit exit = loop.RunModal(run);
    m_window.reset();
    if (exit != PumpExit::Ended) return MessageBoxAnswer::Closed;
    return static_cast<MessageBoxAnswer>(run.Result());
  }

  void OnNativeEvent(const NativeEvent& e) override {
    if (m_run->Ended()) return;
    switch (e.type) {
      // Drawn at once on this thread: what was drawn before the request is on the screen.
      case NativeEventType::FrameRequest: m_window->MarkFrame(e.frame); break;
      case NativeEventType::Paint:
        Render();
        if (!m_focusTaken) {
          m_focusTaken = true;  // shown now: the keyboard can come here
          m_window->TakeFocus();
        }
        break;
      case NativeEventType::LButtonDown:
      case NativeEventType::LButtonDblClk:
        m_pressed = ButtonAt(e.x, e.y);
        if (m_pressed >= 0) m_focus = m_pressed;
        Render();
        break;
      case NativeEventType::LButtonUp: {
        const int released = ButtonAt(e.x, e.y);
        const int pressed = m_pressed;
        m_pressed = -1;
        if (released >= 0 && released == pressed) {
          End(m_buttons[static_cast<size_t>(released)].answer);
          return;
        }
        Render();
        break;
      }
      case NativeEventType::KeyDown:
        if (e.keyCode == kVkReturn || e.keyCode == kVkSpace) {
          End(m_buttons[static_cast<size_t>(m_focus)].answer);
        } else if (e.keyCode == kVkEscape) {
          // A Yes/No box has no way out but its two answers.
          if (m_request.buttons == MessageBoxButtons::OkCancel) End(MessageBoxAnswer::Cancel);
          if (m_request.buttons == MessageBoxButtons::Ok) End(MessageBoxAnswer::Ok);
        } else if (e.keyCode == kVkTab || e.keyCode == kVkRight || e.keyCode == kVkLeft) {
          const int n = static_cast<int>(m_buttons.size());
          m_focus = (m_focus + (e.keyCode == kVkLeft ? n - 1 : 1)) % n;
          Render();
        }
        break;
      case NativeEventType::Close:
      case NativeEventType::Destroyed: End(MessageBoxAnswer::Closed); break;
      default: break;
    }
  }

 private:
  int TextWidth(const std::string& text) const {
    return m_font != nullptr ? UfwTextWidth(m_font, text.c_str()) : static_cast<int>(text.size()) * 6;
  }
  void End(MessageBoxAnswer answer) { m_run->End(static_cast<int>(answer)); }

  int ButtonTop() const { return m_height - kMargin - kButtonHeight; }
  int ButtonLeft(int index) const {
    const int n = static_cast<int>(m_buttons.size());
    return m_width - kMargin - (n - index) * (kButtonWidth + kButtonGap) + kButtonGap;
  }
  int ButtonAt(int x, int y) const {
    if (y < ButtonTop() || y >= ButtonTop() + kButtonHeight) return -1;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
      const int left = ButtonLeft(static_cast<int>(i));
      if (x >= left && x < left + kButtonWidth) return static_cast<int>(i);
    }
    return -1;
  }

  void Render() {
    if (!m_window) return;
    CUfwOffscreenContext ctx(m_width, m_height);
    CUfwBmp* bmp = ctx.GetBitmap();
    if (bmp == nullptr || !bmp->HasPixels()) return;
    ctx.SetBrushColor(kDialogBackground);
    ctx.FillRectI(0, 0, m_width, m_height);
    for (size_t i = 0; i < m_lines.size(); ++i)
      if (m_font != nullptr)
        ctx.DrawText(kMargin, kMargin + static_cast<int>(i) * kLineHeight, m_lines[i].c_str(), m_width - 2 * kMargin,
                     m_font, kDialogText, false);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
      PushButtonLook look;
      look.focused = static_cast<int>(i) == m_focus;
      look.pressed = static_cast<int>(i) == m_pressed;
      DrawPushButton(ctx, ButtonLeft(static_cast<int>(i)), ButtonTop(), kButtonWidth, kButtonHeight,
                     m_buttons[i].label, m_font, look);
    }
    UfwPresentBitmap(m_window.get(), bmp);
  }

  const MessageBoxRequest& m_request;
  const BitmapFont* m_font;
  std::vector<Button> m_buttons;
  std::vector<std::string> m_lines;
  int m_width = 0, m_height = 0;
  int m_focus = 0;
  int m_pressed = -1;
  bool m_focusTaken = false;
  ModalRun* m_run = nullptr;
  std::unique_ptr<INativeWindow> m_window;
};

}  // namespace

std::vector<std::string> WrapMessageText(const std::string& text, int maxWidth,
                                         const std::function<int(const std::string&)>& width) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    std::string line;
    size_t pos = 0;
    while (pos <= paragraph.size()) {
      size_t space = paragraph.find(' ', pos);
      if (space == std::string::npos) space = paragraph.size();
      std::string word = paragraph.substr(pos, space - pos);
      const std::string joined = line.empty() ? word : line + " " + word;
      if (width(joined) <= maxWidth || (line.empty() && word.empty())) {
        line = joined;
      } else {
        if (!line.empty()) lines.push_back(line);
        // A word wider than a line is cut where it no longer fits.
        while (width(word) > maxWidth && word.size() > 1) {
          size_t n = word.size() - 1;
          while (n > 1 && width(word.substr(0, n)) > maxWidth) --n;
          lines.push_back(word.substr(0, n));
          word.erase(0, n);
        }
        line = word;
      }
      pos = space + 1;
    }
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

MessageBoxAnswer DrawnMessageBoxes::Show(const MessageBoxRequest& request) {
  CUfwFontHold fonts("FontGeneva9");
  BoxWindow box(request, fonts.Font());
  return box.Run();
}

void InstallDrawnMessageBoxes() {
  static DrawnMessageBoxes boxes;
  SetMessageBoxBackendIfNone(&boxes);
}

}  // namespace Ufw
