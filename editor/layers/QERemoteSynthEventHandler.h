#pragma once
// A page's queue of notices. The remote synth and the sections tell their sinks on the
// window thread; the page only queues what it hears and handles it later, at the editor's
// idle, through the Handle operations. Of a run of consecutive current-sound notices only
// the last is handled, and likewise of a run of whole-section notices; a parameter notice
// already waiting is not queued again (its handler reads the latest value anyway).
//
// While held (a page out of sight, which the idle does not reach), nothing is queued: of
// each remote-synth notice only the latest is kept, of whole-section notices the latest,
// and of parameter notices one per parameter. Resuming queues those, so the page catches
// up in one idle; what is held is bounded by what the page binds, not by how many
// notices come.
#include <array>
#include <cstdint>
#include <deque>
#include <set>
#include <tuple>

#include "editor/layers/SynthEvent.h"
#include "synth/remote/IRemoteSynth.h"
#include "synth/sections/ISection.h"
#include "base/CriticalSection.h"

class QERemoteSynthEventHandler : public Q27Q0::IRemoteSynthSink, public Q27Q0::ISectionSink {
 public:
  QERemoteSynthEventHandler();
  virtual ~QERemoteSynthEventHandler() = default;
  QERemoteSynthEventHandler(const QERemoteSynthEventHandler&) = delete;
  QERemoteSynthEventHandler& operator=(const QERemoteSynthEventHandler&) = delete;

  // The remote synth's notices: each queues its event.
  void OnConnectionState(Q27Q0::IRemoteSynth* synth, bool connected, bool responding) override;
  void OnHardwareState(Q27Q0::IRemoteSynth* synth, const uint8_t state[3]) override;
  void OnMasterVolume(Q27Q0::IRemoteSynth* synth, int volume) override;
  void OnModeChanged(Q27Q0::IRemoteSynth* synth, int mode) override;
  void OnCurSoundChanged(Q27Q0::IRemoteSynth* synth, const uint8_t sound[2]) override;
  void OnDataChanged(Q27Q0::IRemoteSynth* synth, int kind, const uint8_t sound[2]) override;
  void OnAuditionState(Q27Q0::IRemoteSynth* synth, bool auditioning) override;
  // A page's own notice about a section, handled at idle like the others.
  virtual void PostUserEvent(Q27Q0::ISection* section);

  virtual void HandleConnectionState(Q27Q0::IRemoteSynth*, bool /*connected*/, bool /*responding*/) {}
  virtual void HandleHardwareState(Q27Q0::IRemoteSynth*, const uint8_t /*state*/[3]) {}
  virtual void HandleMasterVolume(Q27Q0::IRemoteSynth*, int /*volume*/) {}
  virtual void HandleModeChanged(Q27Q0::IRemoteSynth*, int /*mode*/) {}
  virtual void HandleCurSoundChanged(Q27Q0::IRemoteSynth*, const uint8_t /*sound*/[2]) {}
  virtual void HandleDataChanged(Q27Q0::IRemoteSynth*, int /*kind*/, const uint8_t /*sound*/[2]) {}
  virtual void HandleAuditionState(Q27Q0::IRemoteSynth*, bool /*auditioning*/) {}
  virtual void HandleUserEvent(Q27Q0::ISection*) {}
  virtual void HandleSectionChanged(Q27Q0::ISection*) {}
  virtual void HandleParamRefresh(Q27Q0::ISection*, Q27Q0::ParamId) {}
  virtual void HandleParamChanged(Q27Q0::ISection*, Q27Q0::ParamId) {}
  // Calls the handler of the event's type.
  virtual void DispatchEvent(const SynthEvent& event);

  // The sections' notices.
  void OnSectionChanged(Q27Q0::ISection* section) override;
  void OnParamRefresh(Q27Q0::ISection* section, Q27Q0::ParamId id) override;
  void OnParamChanged(Q27Q0::ISection* section, Q27Q0::ParamId id) override;

  void QueueEvent(int32_t type, void* source, int32_t a, int32_t b, int32_t c);
  // After an event was queued: the page asks for the idle step that handles it.
  virtual void OnEventQueued() {}
  // Handles queued events until the queue is empty, including those queued meanwhile.
  // The queue lock is not held while a handler runs.
  void DrainEvents();
  size_t GetQueuedEventCount();
  void DiscardEvents();

  // Stops queueing; what waits in the queue is folded into the held notices.
  void HoldEvents();
  // Queues what was held and queues again from here on; true when anything was held.
  bool ResumeEvents();

 private:
  using ParamKey = std::tuple<void*, int32_t, int32_t>;  // source, type, id
  // The caller holds the queue lock.
  void Hold(const SynthEvent& event);
  void Forget(const SynthEvent& event);

  std::deque<SynthEvent> m_events;
  std::set<ParamKey> m_queuedParams;  // the parameter notices in m_events
  bool m_holding = false;
  // The latest held notice of each type up to the whole-section one; type -1 when none.
  std::array<SynthEvent, kSynthEventSectionChanged + 1> m_held;
  std::set<ParamKey> m_heldParams;
  CUfwCriticalSection m_queueLock;
};
