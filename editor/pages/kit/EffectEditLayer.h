#pragma once
// The one page that edits any effect type: it lays out the parameter rows of an effect
// sub-section (the insert effect, master effect 1 or 2) as labels and controls, and
// throws them away and builds them anew at its next paint when the sub-section reports a
// whole change (a new effect type) or an audition ends.
//
// Threads: the request comes from the window thread, the rebuild runs in the paint of the
// repaint thread; both hold the page lock, and the paint also the editor's UI lock, which
// the window thread's input holds too, so no input reaches a control being deleted.
// Deleting a control first takes back any mouse capture, key focus or in-place edit it
// holds.
#include "editor/pages/kit/EditTabPageLayerBase.h"
#include "base/CriticalSection.h"

class EffectEditLayer : public EditTabPageLayerBase {
 public:
  static constexpr const char* kBackgroundSkin = "Background_SubTab";

  // effectIndex 0 insert effect, 1 master effect 1, 2 master effect 2.
  EffectEditLayer(Q27Q0::IRemoteSynth* synth, int sectionKind, int effectIndex);
  ~EffectEditLayer() override;

  // On the sub-tab background, a sink of its effect sub-section.
  bool Init(CUfwWindow* window);
  // The controls are rebuilt at the next paint.
  void RequestRebuild();
  bool IsRebuildRequested();

  // The sound section's effect sub-section of this page's index, or null.
  Q27Q0::ISection* GetEffectSection();
  int GetEffectIndex() const { return m_effectIndex; }

  void Paint() override;
  bool TearDownLayers() override;
  // An ended audition rebuilds at once (not queued): the effect type may be another.
  void OnAuditionState(Q27Q0::IRemoteSynth* synth, bool auditioning) override;
  void HandleSectionChanged(Q27Q0::ISection* section) override;

 private:
  void Rebuild();
  void Watch(Q27Q0::ISection* section);

  int m_effectIndex;
  CUfwCriticalSection m_pageLock;
  bool m_rebuild = false;
  Q27Q0::ISection* m_watched = nullptr;  // the sub-section this page is a sink of
};
