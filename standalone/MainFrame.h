#pragma once
// The standalone program's frame window and the plug-in's host. The frame finds the
// plug-in library, loads it, opens its editor in a child window sized to the editor,
// gives it idle time on the main thread and drives its audio callback from a 10 ms clock
// of its own, because the plug-in uses that callback as its clock. The audio output is
// discarded. While the editor is open the clock runs its blocks after each idle rather
// than waking for every one (CAudioTimer::Pace::OnDemand), and with the pointer away
// from the editor only often enough to keep time.
//
// Threads: the main thread runs the message loop, the X events, the editor idle and
// every dispatcher call. The audio clock's thread calls processReplacing and moves the
// time information on by one block per call; the plug-in may read that from any thread.
#include <xcb/xcb.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "vsthost/VSTHostImpl.h"
#include "vsthost/VstChildWindow.h"
#include "vsthost/VstPlugInModule.h"
#include "standalone/AudioTimer.h"
#include "standalone/IdlePace.h"
#include "standalone/XDisplay.h"
#include "synth/platform/MessageLoop.h"

class CMainFrame final : public CVSTHostImpl, private Ufw::MessageTarget, private IXEventSink {
 public:
  static constexpr float kSampleRate = 44100.0f;
  static constexpr int kBlockSize = 441;
  static constexpr int kAudioPeriodMs = 10;
  // The editor's idle. It is also where the plug-in reads its window events, so while
  // the pointer moves over the editor, or drags there, it comes as often as the audio
  // clock and input stays fluid; otherwise it keeps the frame's own period (CIdlePace).
  static constexpr uint32_t kIdleTimerId = 128;
  static constexpr uint32_t kIdlePeriodMs = CIdlePace::kSlowMs;
  static constexpr uint32_t kPointerIdlePeriodMs = CIdlePace::kFastMs;
  // The plug-in's clocked work (its MIDI from the screen) comes from input to its editor.
  // While none can reach it the audio blocks run only this often, to keep time; below
  // what the clock catches up in one go (CAudioTimer::kMaxCatchUp).
  static constexpr uint64_t kKeepTimeMs = 500;
  // The client size when the plug-in gives no editor size.
  static constexpr int kDefaultWidth = 640;
  static constexpr int kDefaultHeight = 480;

  enum class StartResult {
    Created,         // this start made the frame and loaded the plug-in
    AnotherRunning,  // the running editor was brought to the front instead
    Failed,          // no frame: the plug-in could not be activated or X refused
  };

  CMainFrame();
  ~CMainFrame() override;

  // Keeps to one running editor per display; creates the frame and loads the plug-in
  // (the warning box says when it cannot be activated).
  StartResult CreateEx(CXDisplay& display);
  // Maps the frame.
  void Show();
  // Closes as the window manager's close does: the plug-in is shut down, the frame
  // destroyed and the message loop asked to end with exitCode.
  void Close(int exitCode = 0);

  xcb_window_t GetWindow() const { return window_; }
  bool IsEditorOpen() const { return editorOpen_; }
  // The period of the editor's idle now (0 while no editor is open).
  uint32_t IdlePeriodMs() const { return editorOpen_ ? idlePeriodMs_ : 0; }
  // Whether the pointer is over the editor after it crossed the editor's child window (an
  // enter or leave notice with its detail): after entering the child from anywhere, and
  // after leaving it only for the editor's window inside it.
  static bool PointerOverAfterCrossing(uint8_t responseType, uint8_t detail);
  // One tick of the audio clock.
  void OnAudioTimer();
  // The time information as the plug-in reads it now.
  VstTimeInfo CurrentTimeInfo() const;

  // The plug-in library below the common files folder; empty when it is not there.
  static std::string GetPlugInPath();

  // Host calls the program answers itself.
  void OnAudioMasterAutomate(AEffect* effect, VstInt32 index, float opt) override;
  void OnAudioMasterIdle(AEffect* effect) override;
  VstTimeInfo* OnAudioMasterGetTime(AEffect* effect, VstIntPtr wantedFlags) override;
  void OnAudioMasterGetSampleRate(AEffect* effect) override;
  void OnAudioMasterGetBlockSize(AEffect* effect) override;
  bool OnAudioMasterGetVendorString(AEffect* effect, char* text) override;
  bool OnAudioMasterGetProductString(AEffect* effect, char* text) override;
  VstIntPtr OnAudioMasterGetVendorVersion(AEffect* effect) override;
  bool OnAudioMasterCanDo(AEffect* effect, const char* text) override;

 private:
  bool CreateFrameWindow();
  bool OnCreate();
  std::string ActivationFailure(const std::string& path) const;
  void OnDestroy();
  void SetClientSize(int width, int height);
  void ResetTimeInfo();

  void OnMessage(uint32_t, uintptr_t, intptr_t) override {}
  void OnTimer(uint32_t id) override;
  void OnXEvent(const xcb_generic_event_t& event) override;
  void RefuseSelectionRequest(const xcb_selection_request_event_t& request);
  void OnPointerCrossing(const xcb_generic_event_t& event);
  void OnPointerMotion();
  void OnPointerButtons(bool held);
  // The pointer's motion over the editor's windows (the plug-in's, inside the child)
  // comes to this connection too.
  void WatchEditorMotion(xcb_window_t child);
  // Whether a button is held: the question goes out before an idle and the answer,
  // mostly there by its end, is taken then or after a later idle, so that asking costs
  // no wait of its own.
  void AskButtons();
  void TakeButtons();
  // The idle's period as the pace says now.
  void UpdateIdlePeriod();
  // effEditIdle, then the audio blocks due.
  void EditIdle();

  CXDisplay* display_ = nullptr;
  xcb_window_t window_ = 0;
  std::unique_ptr<CVstChildWindow> child_;
  CVstPlugInModule module_;
  bool resumed_ = false;
  bool editorOpen_ = false;
  bool destroyed_ = false;
  uint32_t idlePeriodMs_ = kIdlePeriodMs;
  CIdlePace pace_;
  uint64_t lastDemandMs_ = 0;
  bool askingButtons_ = false;
  xcb_query_pointer_cookie_t buttonsQuestion_{};
  // The child and the plug-in's windows in it whose motion this connection selected.
  std::vector<xcb_window_t> motionWindows_;
  CAudioTimer audioTimer_;

  // The time information: fixed fields set once, the two that move kept apart so the
  // audio thread can change them while the plug-in reads.
  VstTimeInfo timeInfo_{};
  std::atomic<double> samplePos_{0.0};
  std::atomic<double> nanoSeconds_{0.0};

  // Two inputs, then two outputs; silent.
  float buffers_[4][kBlockSize] = {};
};
