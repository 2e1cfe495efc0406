#pragma once
// The progress dialog of the window system: a small framed window, drawn by the framework,
// with a line of text, a bar and a Cancel button, above all other windows and above the
// editor window it belongs to. While it is open, user input stays away from our editor
// windows; its modal loop runs the owner thread's message loop and lets go of the UI locks.
//
// Enter, Escape and the window's close box reach the handler even while the button is
// disabled; so do a click on the enabled button and Space. Without a window (no display)
// the dialog keeps its states and messages all the same.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/dialogs/AsyncProgressUI.h"
#include "base/MessageLoop.h"
#include "ui/core/CUfwOffscreenContext.h"
#include "ui/resources/UfwFontHold.h"
#include "ui/platform/NativeWindow.h"

class CUfwInputBlock;
class CUfwWindow;

namespace AsyncProgressUIUfw {

class CAsyncProgressUIUfw final : public IAsyncProgressUI,
                                  private Ufw::MessageTarget,
                                  private Ufw::INativeWindowListener {
 public:
  // Layout in pixels: the dialog's units at the dialog font's 6 x 13 base units.
  static constexpr int kWidth = 324, kHeight = 65;
  static constexpr int kTextX = 12, kTextY = 7, kTextWidth = 300, kTextHeight = 26;
  static constexpr int kBarX = 12, kBarY = 39, kBarWidth = 234, kBarHeight = 13;
  static constexpr int kButtonX = 252, kButtonY = 39, kButtonWidth = 60, kButtonHeight = 20;
  // Where the dialog opens, from the top-left of its owner's window (or of the screen).
  static constexpr int kOffsetX = 48, kOffsetY = 52;

  CAsyncProgressUIUfw();
  ~CAsyncProgressUIUfw() override;

  bool Open(uintptr_t owner, const char* title, bool cancellable, IAsyncProgressHandler* handler) override;
  bool RunModal() override;
  void Close() override;
  bool IsOpen() override;
  bool SetTitle(const char* text) override;
  bool EnableCancel(bool enable) override;
  bool SetTextAndPosition(const char* text, uint32_t total, uint32_t done) override;
  void EndModal() override;

  // What the dialog shows (owner thread).
  Ufw::INativeWindow* Window() const { return m_window.get(); }
  CUfwWindow* Owner() const { return m_owner; }
  const std::string& ShownText() const { return m_shownText; }
  uint32_t ShownPosition() const { return m_shownPosition; }
  bool CancelEnabled() const { return m_cancelEnabled; }

 private:
  enum : uint32_t { kShow = 0x480, kEnd = 0x481, kRetire = 0x482 };
  void OnMessage(uint32_t message, uintptr_t wparam, intptr_t lparam) override;
  void OnNativeEvent(const Ufw::NativeEvent& event) override;
  void Command();
  bool OnButton(int x, int y) const;

  void PaintAll();
  void PaintText();
  void PaintBar();
  void PaintButton();
  void PresentArea(int x, int y, int width, int height);

  std::mutex m_lock;  // pending text and position and whether a dialog exists, for any thread
  std::string m_pendingText;
  uint32_t m_pendingPosition = 0;
  bool m_open = false;

  // Owner thread.
  std::string m_title;
  std::string m_shownText;
  uint32_t m_shownPosition = 0;
  bool m_cancelEnabled = false;
  bool m_pressed = false;
  bool m_active = false;  // the dialog has the keyboard
  bool m_focusTaken = false;
  int m_dispatching = 0;
  IAsyncProgressHandler* m_handler = nullptr;
  CUfwWindow* m_owner = nullptr;
  std::unique_ptr<CUfwInputBlock> m_block;
  Ufw::ModalRun* m_run = nullptr;
  CUfwFontHold m_fonts;
  CUfwOffscreenContext m_picture;
  std::unique_ptr<Ufw::INativeWindow> m_window;
  // Windows closed from inside their own events, deleted once those have returned.
  std::vector<std::unique_ptr<Ufw::INativeWindow>> m_retired;
};

}  // namespace AsyncProgressUIUfw

namespace Ufw {

// Makes the drawn dialog the progress dialog of the process unless another kind is
// installed (tests install theirs first). The plug-in and the standalone program call it
// when they start with a display; an editor window calls it when it opens.
void InstallDrawnProgressDialog();

}  // namespace Ufw
