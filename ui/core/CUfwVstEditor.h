#pragma once
// The window as a plug-in editor: a child of the window the host passes to open, with a
// repaint thread, started by open, that ticks every 16 ms while the window changes and sleeps
// while nothing does (CUfwRepaintPacer). Each tick puts the whole picture on the screen
// when the window system asked for it, then runs the derived editor's idle work (OnIdle),
// which ends with Update. The window thread and the repaint thread take the editor's UI
// lock around everything they do with layers and controls.
#include <atomic>
#include <memory>

#include "base/Thread.h"
#include "vst/AEffEditor.h"
#include "ui/core/CUfwRepaintPacer.h"
#include "ui/core/CUfwUiLock.h"
#include "ui/core/CUfwWindow.h"
#include "ui/platform/NativeWindow.h"

// The host's knob mode (0 circular, 1 circular relative, 2 linear); 2 until a host sets it.
extern int UfwKnobMode;

class CUfwVstEditor : public AEffEditor,
                      public CUfwWindow,
                      public CUfwKeyListener,
                      private Ufw::INativeWindowListener {
 public:
  explicit CUfwVstEditor(AudioEffect* effect);
  ~CUfwVstEditor() override;

  // Plug-in interface. The first of getRect and open makes the window system ready (the
  // display's connection, opened aside), which stays so while the editor lives.
  bool getRect(ERect** rect) override;
  // Answers true even when the window could not be made (the host then shows nothing).
  bool open(void* parent) override;
  void close() override;
  // Starts the repaint thread unless open did (or, without it, runs OnIdle) and serves
  // the window thread's messages and window-system events. While the repaint thread
  // sleeps, runs its slow backstop's OnIdle here instead of waking it.
  void idle() override;
  bool setKnobMode(VstInt32 mode) override;

  // The derived editor's periodic work, on the repaint thread (the backstop's on the
  // window thread while the host idles), under the UI lock.
  virtual void OnIdle() {}
  // The window system asks for the picture again: the next tick copies it whole. Called
  // without the UI lock.
  virtual bool OnEditorPaint();
  virtual void OnEditorLButtonDown(int screenX, int screenY, UfwKeyModifiers mods);
  virtual void OnEditorLButtonDblClk(int screenX, int screenY, UfwKeyModifiers mods);
  virtual void OnEditorLButtonUp(int screenX, int screenY, UfwKeyModifiers mods);
  virtual void OnEditorRButtonDown(int screenX, int screenY, UfwKeyModifiers mods);
  virtual void OnEditorRButtonDblClk(int screenX, int screenY, UfwKeyModifiers mods);
  virtual void OnEditorRButtonUp(int screenX, int screenY, UfwKeyModifiers mods);
  virtual void OnEditorMButtonDown(int screenX, int screenY, UfwKeyModifiers mods);
  virtual void OnEditorMButtonDblClk(int screenX, int screenY, UfwKeyModifiers mods);
  virtual void OnEditorMButtonUp(int screenX, int screenY, UfwKeyModifiers mods);
  virtual void OnEditorMouseMove(int screenX, int screenY, UfwKeyModifiers mods);
  virtual void OnEditorMouseWheel(int screenX, int screenY, int delta, UfwKeyModifiers mods);
  virtual void OnEditorCaptureChanged();
  // One tick of the repaint thread.
  virtual void OnRepaintTick();

  // Composed pixels reach the screen at once, on the calling thread. Both that and an area
  // to compose count as a change for the repaint thread's pace.
  void Present(const CUfwRect* rect) override;
  void Invalidate(const CUfwRect* rect) override;
  void RequestIdle() override { m_pacer.Poke(); }
  bool GetClientRect(CUfwRect* rect) override;
  bool SetClientSize(int width, int height) override { return SetClientSize(width, height, true); }
  // Resizes the host's window by the change of size, then our own and the root layer.
  bool SetClientSize(int width, int height, bool redraw);
  bool CreateLayers() override;
  CUfwUiLock* GetUiLock() override { return &m_uiLock; }

  const CUfwRect& GetEditorRect() const { return m_editorRect; }
  void SetEditorRect(const CUfwRect& rect) { m_editorRect = rect; }
  // Without the thread, idle runs OnIdle directly (tests tick by hand).
  void SetThreadOption(bool useThread) { m_threadOption = useThread; }
  void SetTickPeriod(int ms) { m_tickPeriod = ms; }
  // How long the repaint thread ticks on after the last change, and its slowest tick when
  // asleep (for tests; set before the thread starts).
  void SetRepaintPacing(std::chrono::milliseconds quietAfter, std::chrono::milliseconds backstop) {
    m_quietAfter = quietAfter;
    m_backstop = backstop;
  }
  bool IsRepaintPending() const { return m_repaint.load(); }
  bool HasRepaintThread() const { return m_thread.Joinable(); }
  // True while the repaint thread sleeps until something asks for the window.
  bool IsRepaintQuiet() { return m_pacer.IsQuiet(); }

  // For whoever must see a change on the screen (tests): the number of a frame that the
  // window marks on the screen (INativeWindow::MarkFrame) at the end of the first idle
  // step that begins after this call, and so holds every change made before it. Numbers
  // grow per native window; a frame request event of the window asks the same. Any thread.
  uint32_t RequestFrame();
  // The last frame marked on the screen.
  uint32_t GetPresentedFrame() const { return m_framePresented.load(); }

  // Editors alive in the process.
  static int GetInstanceCount();

 protected:
  CUfwRect m_editorRect{0, 0, 0, 0};
  ERect m_hostRect{0, 0, 0, 0};
  std::atomic<bool> m_repaint{false};
  bool m_unreadFlag = true;  // kept for derived editors; the framework does not read it
  bool m_threadOption = true;
  int m_tickPeriod = 16;

 private:
  void OnNativeEvent(const Ufw::NativeEvent& event) override;
  using ScreenOp = bool (CUfwMouseListener::*)(CUfwMouse*, int, int, UfwKeyModifiers);
  void ButtonDown(int x, int y, UfwKeyModifiers mods, ScreenOp op);
  void ButtonUp(int x, int y, UfwKeyModifiers mods, ScreenOp op);
  void GiveKeyboardToEditor();
  void KeyEvent(const Ufw::NativeEvent& event);
  void PrepareWindowSystem();
  void StartRepaintThread();
  void StopRepaintThread();
  void WantFrame(uint32_t frame);
  // The idle work and the frame it ends, under the UI lock: the repaint thread's tick, or
  // the window thread's OnIdle.
  void IdleStep(bool tick);

  CUfwUiLock m_uiLock;
  CUfwRepaintPacer m_pacer;
  std::chrono::milliseconds m_quietAfter = CUfwRepaintPacer::kQuietAfter;
  std::chrono::milliseconds m_backstop = CUfwRepaintPacer::kBackstop;
  Ufw::Thread m_thread;
  std::atomic<uint32_t> m_frameWanted{0};
  std::atomic<uint32_t> m_framePresented{0};
  bool m_singletonsHeld = false;
  Ufw::INativeWindowSystem* m_preparedSystem = nullptr;
};
