#pragma once
// The plug-in's editor open on the main window, as a host shows it, in the in-memory
// window system: the factory data with no instrument, or connected to the instrument on
// the named virtual ports; preferences in a scratch folder.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "editor/shell/Q27VstEditor.h"
#include "synth/remote/RemoteSynth.h"
#include "synth/sections/SetupSection.h"
#include "base/MIDIIO_Virtual.h"
#include "base/Preferences.h"
#include "ui/resources/CBitmapCache.h"
#include "ui/resources/CFontTable.h"
#include "ui/resources/CLayoutTable.h"
#include "ui/platform/HeadlessWindowSystem.h"

struct BenchEditor {
  // mode < 0 leaves the synth's own; without the repaint thread the caller drives idle.
  // connected tells whether the instrument on ports answered.
  explicit BenchEditor(int mode = -1, bool repaintThread = true, const std::string& ports = {}) {
    char pattern[] = "/tmp/q27-bench-XXXXXX";
    home = mkdtemp(pattern);
    CBitmapCache::Acquire();
    CFontTable::Acquire();
    CLayoutTable::Acquire();
    Q27Q0::RemoteSynthOptions o;
    o.link.createOut = [] { return MIDIIO_Virtual::CreateMIDIOut(); };
    o.link.createIn = [] { return MIDIIO_Virtual::CreateMIDIIn(); };
    o.preferencesHome = home;
    if (!ports.empty()) {
      CUfwPreferences prefs(home);
      prefs.Open(Q27Q0::CSetupSectionImpl::PreferencesKey(Q27Q0::kModelQ70));
      prefs.WriteString("MIDIInName", ports.c_str());
      prefs.WriteString("MIDIOutName", ports.c_str());
      o.link.timing.pauseScalePercent = 0;
      // A busy machine may take longer than the instrument's own answer time.
      o.link.timing.identityWaitMs = 2000;
      o.timing.stepPauseMs = 0;
    }
    synth.reset(Q27Q0::CreateRemoteSynth(Q27Q0::kModelQ70, o));
    if (!ports.empty()) {
      // Once an editor of the process has opened, connecting shows the drawn progress
      // dialog, which the in-memory window system closes at once (a cancel) unless told
      // to leave it to the connection.
      system.SetPopupHook([](UfwHeadless::HeadlessWindow&) {});
      connected = synth->Connect(false, true);
      system.SetPopupHook(nullptr);
    }
    if (mode >= 0) synth->SetMode(mode);
    editor = std::make_unique<Q27VstEditor>(nullptr, synth.get());
    int w = 0, h = 0;
    editor->GetBackgroundSize(&w, &h);
    editor->SetEditorRect(CUfwRect{0, 0, w, h});
    if (!repaintThread) editor->SetThreadOption(false);
    editor->open(reinterpret_cast<void*>(system.AddHostWindow(0, 0, w, h)));
  }
  ~BenchEditor() {
    editor->close();
    editor.reset();
    synth.reset();
    CLayoutTable::Release();
    CFontTable::Release();
    CBitmapCache::Release();
    std::filesystem::remove_all(home);
  }
  BenchEditor(const BenchEditor&) = delete;
  BenchEditor& operator=(const BenchEditor&) = delete;

  std::string home;
  bool connected = false;
  UfwHeadless::HeadlessWindowSystem system;
  Ufw::ScopedNativeWindowSystem scope{system};
  std::unique_ptr<Q27Q0::IRemoteSynth> synth;
  std::unique_ptr<Q27VstEditor> editor;
};
