#include "ui/UfwProgressWindow.h"

#include <algorithm>

#include "synth/platform/Trace.h"
#include "ui/CUfwBmp.h"
#include "ui/CUfwWindow.h"
#include "ui/UfwDialogPaint.h"
#include "ui/UfwMessageBoxWindow.h"
#include "ui/UfwModal.h"
#include "ui/UfwNativeFocus.h"
#include "ui/platform/InputTranslation.h"

namespace AsyncProgressUIUfw {

namespace {

using Ufw::NativeEvent;
using Ufw::NativeEventType;

constexpr size_t kMaxTitle = 128;  // characters
constexpr int kLineHeight = 13;
constexpr uint32_t kBarFrame = 0xFFBCBCBC;
constexpr uint32_t kBarBackground = 0xFFE6E6E6;
constexpr uint32_t kBarFill = 0xFF06B025;

bool Alive(CUfwWindow* window) {
  Ufw::INativeWindow* native = window->GetNativeWindow();
  return native != nullptr && native->IsAlive();
}

bool IsThreadWindow(CUfwWindow* window) {
  const std::vector<CUfwWindow*>& windows = UfwThreadWindows();
  return window != nullptr && std::find(windows.begin(), windows.end(), window) != windows.end() && Alive(window);
}

// The given window when it is one of ours, else the one the thread's user works in: the
// one holding the keyboard, else the first one open.
CUfwWindow* FindOwner(uintptr_t id) {
  const std::vector<CUfwWindow*>& windows = UfwThreadWindows();
  if (id != 0)
    for (CUfwWindow* window : windows)
      if (Alive(window) && window->GetNativeWindow()->Id() == id) return window;
  if (IUfwFocusTarget* focus = UfwNativeFocus(); focus != nullptr)
    for (CUfwWindow* window : windows)
      if (Alive(window) && focus->FocusWindow() == window->GetNativeWindow()) return window;
  for (CUfwWindow* window : windows)
    if (Alive(window)) return window;
  return nullptr;
}

// At most kMaxTitle characters, never cutting one in two.
std::string Caption(const char* text) {
  std::string caption = text != nullptr ? text : "";
  size_t characters = 0;
  for (size_t i = 0; i < caption.size(); ++i) {
    if ((static_cast<unsigned char>(caption[i]) & 0xC0) == 0x80) continue;
    if (++characters > kMaxTitle) {
      caption.resize(i);
      break;
    }
  }
  return caption;
}

}  // namespace

CAsyncProgressUIUfw::CAsyncProgressUIUfw() : m_fonts("FontGeneva9"), m_picture(kWidth, kHeight) {}

CAsyncProgressUIUfw::~CAsyncProgressUIUfw() {
  DetachFromLoop();
  Close();
  m_retired.clear();
}

bool CAsyncProgressUIUfw::Open(uintptr_t owner, const char* title, bool cancellable, IAsyncProgressHandler* handler) {
  {
    std::lock_guard lock(m_lock);
    if (m_open) return false;
    m_open = true;
    m_pendingText.clear();
    m_pendingPosition = 0;
  }
  m_title = Caption(title);
  m_shownText.clear();
  m_shownPosition = 0;
  m_cancelEnabled = cancellable;
  m_pressed = false;
  m_active = false;
  m_focusTaken = false;
  m_handler = handler;
  m_owner = FindOwner(owner);
  // The owner takes no input until the dialog closes.
  if (m_owner != nullptr) m_block = std::make_unique<CUfwInputBlock>();

  Ufw::PopupParams params;
  params.kind = Ufw::PopupKind::Dialog;
  params.topmost = true;
  params.width = kWidth;
  params.height = kHeight;
  params.title = m_title;
  int x = 0, y = 0;
  if (m_owner != nullptr) {
    params.owner = m_owner->GetNativeWindow();
    params.owner->ClientToScreen(&x, &y);
  }
  int screenWidth = 800, screenHeight = 600;
  Ufw::NativeWindowSystem().ScreenSize(&screenWidth, &screenHeight);
  params.screenX = std::clamp(x + kOffsetX, 0, std::max(0, screenWidth - kWidth));
  params.screenY = std::clamp(y + kOffsetY, 0, std::max(0, screenHeight - kHeight));
  PaintAll();
  m_window = Ufw::NativeWindowSystem().CreatePopup(params, this);
  if (!m_window) {
    // The transfer goes on all the same, with nothing to show.
    TracePrintf("UFW: no window for the progress dialog \"%s\"\n", m_title.c_str());
    return true;
  }
  PresentArea(0, 0, kWidth, kHeight);
  // Without a window manager the dialog is up already and takes the keyboard now; with
  // one it takes it at its first paint.
  m_window->TakeFocus();
  return true;
}

bool CAsyncProgressUIUfw::RunModal() {
  {
    std::lock_guard lock(m_lock);
    if (!m_open || m_run != nullptr) return false;
  }
  Ufw::ModalRun run(Loop());
  m_run = &run;
  {
    CUfwModalUnlock unlock;
    // A quit request stays requested, so the loops outside end too.
    Loop().RunModal(run);
  }
  m_run = nullptr;
  return true;
}

void CAsyncProgressUIUfw::Close() {
  {
    std::lock_guard lock(m_lock);
    m_open = false;
  }
  // Destroying the dialog ends a modal loop that still runs; what was posted to it is
  // dropped with it.
  if (m_run != nullptr) m_run->End();
  DropPosted([](uint32_t message, uintptr_t, intptr_t) { return message != kRetire; });
  if (m_window) {
    m_window->Hide();
    if (m_dispatching > 0) {
      m_retired.push_back(std::move(m_window));
      Post(kRetire);
    }
    m_window.reset();
  }
  m_block.reset();
  // The keyboard goes back to the owner when the dialog had it.
  if (m_active && IsThreadWindow(m_owner)) m_owner->GetNativeWindow()->TakeFocus();
  m_active = false;
  m_pressed = false;
  m_owner = nullptr;
  m_handler = nullptr;
}

bool CAsyncProgressUIUfw::IsOpen() {
  std::lock_guard lock(m_lock);
  return m_open;
}

bool CAsyncProgressUIUfw::SetTitle(const char* text) {
  if (!IsOpen()) return false;
  m_title = Caption(text);
  if (m_window) m_window->SetTitle(m_title);
  return true;
}

bool CAsyncProgressUIUfw::EnableCancel(bool enable) {
  if (!IsOpen()) return false;
  if (enable != m_cancelEnabled) {
    m_cancelEnabled = enable;
    m_pressed = false;
    PaintButton();
    PresentArea(kButtonX, kButtonY, kButtonWidth, kButtonHeight);
  }
  return true;
}

bool CAsyncProgressUIUfw::SetTextAndPosition(const char* text, uint32_t total, uint32_t done) {
  {
    std::lock_guard lock(m_lock);
    if (!m_open) return false;
    m_pendingText = text != nullptr ? text : "";
    m_pendingPosition = BarPosition(total, done);
  }
  return Post(kShow);
}

void CAsyncProgressUIUfw::EndModal() {
  std::lock_guard lock(m_lock);
  if (m_open) Post(kEnd);
}

void CAsyncProgressUIUfw::OnMessage(uint32_t message, uintptr_t, intptr_t) {
  if (message == kShow) {
    std::string text;
    uint32_t position = 0;
    {
      std::lock_guard lock(m_lock);
      if (!m_open) return;
      text = m_pendingText;
      position = m_pendingPosition;
    }
    // The text is drawn again only when it changed, so that it does not flicker.
    if (text != m_shownText) {
      m_shownText = text;
      PaintText();
      PresentArea(kTextX, kTextY, kTextWidth, kTextHeight);
    }
    if (position != m_shownPosition) {
      m_shownPosition = position;
      PaintBar();
      PresentArea(kBarX, kBarY, kBarWidth, kBarHeight);
    }
  } else if (message == kEnd) {
    // A press in progress comes to nothing.
    if (m_window && m_window->HasCapture()) m_window->ReleaseCapture();
    if (m_pressed) {
      m_pressed = false;
      PaintButton();
      PresentArea(kButtonX, kButtonY, kButtonWidth, kButtonHeight);
    }
    if (m_run != nullptr) m_run->End();
  } else if (message == kRetire) {
    m_retired.clear();
  }
}

void CAsyncProgressUIUfw::OnNativeEvent(const NativeEvent& e) {
  ++m_dispatching;
  switch (e.type) {
    // Drawn at once on this thread: what was drawn before the request is on the screen.
    case NativeEventType::FrameRequest:
      if (m_window) m_window->MarkFrame(e.frame);
      break;
    case NativeEventType::Paint:
      PresentArea(0, 0, kWidth, kHeight);
      if (!m_focusTaken && m_window) {
        m_focusTaken = true;  // shown now: the keyboard can come here
        m_window->TakeFocus();
      }
      break;
    case NativeEventType::SetFocus: m_active = true; break;
    case NativeEventType::KillFocus: m_active = false; break;
    case NativeEventType::LButtonDown:
    case NativeEventType::LButtonDblClk:
      if (m_cancelEnabled && OnButton(e.x, e.y)) {
        m_pressed = true;
        PaintButton();
        PresentArea(kButtonX, kButtonY, kButtonWidth, kButtonHeight);
      }
      break;
    case NativeEventType::LButtonUp:
      if (m_pressed) {
        m_pressed = false;
        PaintButton();
        PresentArea(kButtonX, kButtonY, kButtonWidth, kButtonHeight);
        if (m_cancelEnabled && OnButton(e.x, e.y)) Command();
      }
      break;
    case NativeEventType::KeyDown:
      if (e.keyCode == Ufw::kVkReturn || e.keyCode == Ufw::kVkEscape) Command();
      else if (e.keyCode == Ufw::kVkSpace && m_cancelEnabled) Command();
      break;
    case NativeEventType::Close:
      // The close box cancels as the button does; the dialog stays until it is closed.
      Command();
      break;
    case NativeEventType::Destroyed: {
      // Gone from outside: no dialog any more, and its modal loop ends.
      std::lock_guard lock(m_lock);
      m_open = false;
      if (m_run != nullptr) m_run->End();
      break;
    }
    default: break;
  }
  --m_dispatching;
}

void CAsyncProgressUIUfw::Command() {
  if (IsOpen() && m_handler != nullptr) m_handler->OnCancel();
}

bool CAsyncProgressUIUfw::OnButton(int x, int y) const {
  return x >= kButtonX && x < kButtonX + kButtonWidth && y >= kButtonY && y < kButtonY + kButtonHeight;
}

// ---------------------------------------------------------------------------------
// The picture

void CAsyncProgressUIUfw::PaintAll() {
  m_picture.SetBrushColor(Ufw::kDialogBackground);
  m_picture.FillRectI(0, 0, kWidth, kHeight);
  PaintText();
  PaintBar();
  PaintButton();
}

void CAsyncProgressUIUfw::PaintText() {
  m_picture.SetBrushColor(Ufw::kDialogBackground);
  m_picture.FillRectI(kTextX, kTextY, kTextWidth, kTextHeight);
  const BitmapFont* font = m_fonts.Font();
  if (font == nullptr) return;
  // The words wrap as a static text's do; what does not fit is not shown.
  const std::vector<std::string> lines = Ufw::WrapMessageText(
      m_shownText, kTextWidth, [font](const std::string& t) { return UfwTextWidth(font, t.c_str()); });
  for (size_t i = 0; i < lines.size() && static_cast<int>(i + 1) * kLineHeight <= kTextHeight; ++i)
    m_picture.DrawText(kTextX, kTextY + static_cast<int>(i) * kLineHeight, lines[i].c_str(), kTextWidth, font,
                       Ufw::kDialogText, false);
}

void CAsyncProgressUIUfw::PaintBar() {
  m_picture.SetBrushColor(kBarFrame);
  m_picture.FillRectI(kBarX, kBarY, kBarWidth, kBarHeight);
  m_picture.SetBrushColor(kBarBackground);
  m_picture.FillRectI(kBarX + 1, kBarY + 1, kBarWidth - 2, kBarHeight - 2);
  const int filled = static_cast<int>(static_cast<int64_t>(kBarWidth - 2) * m_shownPosition / kBarRange);
  if (filled <= 0) return;
  m_picture.SetBrushColor(kBarFill);
  m_picture.FillRectI(kBarX + 1, kBarY + 1, filled, kBarHeight - 2);
}

void CAsyncProgressUIUfw::PaintButton() {
  Ufw::PushButtonLook look;
  look.focused = true;  // the default button
  look.pressed = m_pressed;
  look.enabled = m_cancelEnabled;
  Ufw::DrawPushButton(m_picture, kButtonX, kButtonY, kButtonWidth, kButtonHeight, "Cancel", m_fonts.Font(), look);
}

void CAsyncProgressUIUfw::PresentArea(int x, int y, int width, int height) {
  CUfwBmp* bmp = m_picture.GetBitmap();
  if (!m_window || bmp == nullptr || !bmp->HasPixels()) return;
  const uint8_t* pixels = bmp->LockBits();
  if (pixels != nullptr) {
    const int stride = bmp->GetStride();
    m_window->Present(x, y, width, height, pixels + static_cast<ptrdiff_t>(y) * stride + x * 4, stride);
  }
  bmp->UnlockBits();
}

}  // namespace AsyncProgressUIUfw

namespace Ufw {

namespace {
IAsyncProgressUI* MakeDrawnProgressDialog() { return new AsyncProgressUIUfw::CAsyncProgressUIUfw(); }
}  // namespace

void InstallDrawnProgressDialog() { SetAsyncProgressUIMakerIfNone(&MakeDrawnProgressDialog); }

}  // namespace Ufw
