#include "editor/layers/QERemoteSynthEventHandler.h"


using namespace Q27Q0;

namespace {
// Only these runs collapse to their last event: the type alone decides, whatever the source.
bool Merges(int32_t type) { return type == kSynthEventCurSound || type == kSynthEventSectionChanged; }
bool IsParamNotice(int32_t type) { return type == kSynthEventParamRefresh || type == kSynthEventParamChanged; }
constexpr SynthEvent kNoEvent{-1, nullptr, 0, 0, 0};
}  // namespace

QERemoteSynthEventHandler::QERemoteSynthEventHandler() { m_held.fill(kNoEvent); }

void QERemoteSynthEventHandler::OnConnectionState(IRemoteSynth* synth, bool connected, bool responding) {
  QueueEvent(kSynthEventConnectionState, synth, connected ? 1 : 0, responding ? 1 : 0, 0);
}

void QERemoteSynthEventHandler::OnHardwareState(IRemoteSynth* synth, const uint8_t state[3]) {
  QueueEvent(kSynthEventHardwareState, synth, state[0], state[1], 0);
}

void QERemoteSynthEventHandler::OnMasterVolume(IRemoteSynth* synth, int volume) {
  QueueEvent(kSynthEventMasterVolume, synth, volume, 0, 0);
}

void QERemoteSynthEventHandler::OnModeChanged(IRemoteSynth* synth, int mode) {
  QueueEvent(kSynthEventModeChanged, synth, mode, 0, 0);
}

void QERemoteSynthEventHandler::OnCurSoundChanged(IRemoteSynth* synth, const uint8_t sound[2]) {
  QueueEvent(kSynthEventCurSound, synth, sound[0], sound[1], 0);
}

void QERemoteSynthEventHandler::OnDataChanged(IRemoteSynth* synth, int kind, const uint8_t sound[2]) {
  QueueEvent(kSynthEventDataChanged, synth, kind, sound[0], sound[1]);
}

void QERemoteSynthEventHandler::OnAuditionState(IRemoteSynth* synth, bool auditioning) {
  QueueEvent(kSynthEventAuditionState, synth, auditioning ? 1 : 0, 0, 0);
}

void QERemoteSynthEventHandler::PostUserEvent(ISection* section) { QueueEvent(kSynthEventUser, section, 0, 0, 0); }

void QERemoteSynthEventHandler::OnSectionChanged(ISection* section) {
  QueueEvent(kSynthEventSectionChanged, section, 0, 0, 0);
}

void QERemoteSynthEventHandler::OnParamRefresh(ISection* section, ParamId id) {
  QueueEvent(kSynthEventParamRefresh, section, id, 0, 0);
}

void QERemoteSynthEventHandler::OnParamChanged(ISection* section, ParamId id) {
  QueueEvent(kSynthEventParamChanged, section, id, 0, 0);
}

void QERemoteSynthEventHandler::QueueEvent(int32_t type, void* source, int32_t a, int32_t b, int32_t c) {
  const SynthEvent event{type, source, a, b, c};
  {
    CUfwAutoLock hold(m_queueLock);
    if (m_holding) {
      Hold(event);
      return;
    }
    if (IsParamNotice(type) && !m_queuedParams.emplace(source, type, a).second) return;
    m_events.push_back(event);
  }
  OnEventQueued();
}

void QERemoteSynthEventHandler::Hold(const SynthEvent& event) {
  if (event.type < 0 || event.type > kSynthEventParamChanged) return;
  if (IsParamNotice(event.type))
    m_heldParams.emplace(event.source, event.type, event.a);
  else
    m_held[static_cast<size_t>(event.type)] = event;
}

void QERemoteSynthEventHandler::Forget(const SynthEvent& event) {
  if (IsParamNotice(event.type)) m_queuedParams.erase(ParamKey{event.source, event.type, event.a});
}

size_t QERemoteSynthEventHandler::GetQueuedEventCount() {
  CUfwAutoLock hold(m_queueLock);
  return m_events.size();
}

void QERemoteSynthEventHandler::DiscardEvents() {
  CUfwAutoLock hold(m_queueLock);
  m_events.clear();
  m_queuedParams.clear();
  m_held.fill(kNoEvent);
  m_heldParams.clear();
}

void QERemoteSynthEventHandler::HoldEvents() {
  CUfwAutoLock hold(m_queueLock);
  m_holding = true;
  for (const SynthEvent& event : m_events) Hold(event);
  // Gives the queue's blocks back: a page may stay out of sight for the rest of the session.
  std::deque<SynthEvent>().swap(m_events);
  m_queuedParams.clear();
}

bool QERemoteSynthEventHandler::ResumeEvents() {
  bool any = false;
  {
    CUfwAutoLock hold(m_queueLock);
    m_holding = false;
    for (SynthEvent& event : m_held) {
      if (event.type == -1) continue;
      m_events.push_back(event);
      event = kNoEvent;
      any = true;
    }
    for (const auto& [source, type, id] : m_heldParams) {
      m_events.push_back(SynthEvent{type, source, id, 0, 0});
      m_queuedParams.emplace(source, type, id);
      any = true;
    }
    m_heldParams.clear();
  }
  if (any) OnEventQueued();
  return any;
}

void QERemoteSynthEventHandler::DrainEvents() {
  for (;;) {
    SynthEvent event;
    {
      CUfwAutoLock hold(m_queueLock);
      if (m_events.empty()) return;
      event = m_events.front();
      m_events.pop_front();
      Forget(event);
      while (!m_events.empty() && Merges(event.type) && m_events.front().type == event.type) {
        event = m_events.front();
        m_events.pop_front();
      }
    }
    DispatchEvent(event);
  }
}

void QERemoteSynthEventHandler::DispatchEvent(const SynthEvent& e) {
  auto* synth = static_cast<IRemoteSynth*>(e.source);
  auto* section = static_cast<ISection*>(e.source);
  // Bytes travel widened; the handlers get them back as bytes.
  const uint8_t pair[2] = {static_cast<uint8_t>(e.a), static_cast<uint8_t>(e.b)};
  switch (e.type) {
    case kSynthEventConnectionState: HandleConnectionState(synth, e.a != 0, e.b != 0); break;
    case kSynthEventHardwareState: {
      const uint8_t state[3] = {static_cast<uint8_t>(e.a != 0 ? 1 : 0), static_cast<uint8_t>(e.b), 0};
      HandleHardwareState(synth, state);
      break;
    }
    case kSynthEventMasterVolume: HandleMasterVolume(synth, e.a); break;
    case kSynthEventModeChanged: HandleModeChanged(synth, e.a); break;
    case kSynthEventCurSound: HandleCurSoundChanged(synth, pair); break;
    case kSynthEventDataChanged: {
      const uint8_t sound[2] = {static_cast<uint8_t>(e.b), static_cast<uint8_t>(e.c)};
      HandleDataChanged(synth, e.a, sound);
      break;
    }
    case kSynthEventAuditionState: HandleAuditionState(synth, e.a != 0); break;
    case kSynthEventUser: HandleUserEvent(section); break;
    case kSynthEventSectionChanged: HandleSectionChanged(section); break;
    case kSynthEventParamRefresh: HandleParamRefresh(section, e.a); break;
    case kSynthEventParamChanged: HandleParamChanged(section, e.a); break;
    default: break;
  }
}
