#include "editor/pages/CTabPageLayerEx.h"

#include "editor/pages/EditTabPageLayerBase.h"
#include "editor/pages/PageBlocks.h"

CTabPageLayerEx::CTabPageLayerEx(Q27Q0::IRemoteSynth* synth, const char* name) : CTabPageLayer(synth, name) {}

CTabPageLayerEx::~CTabPageLayerEx() {
  // Before the layer goes: the synth must not call into a page that is gone.
  if (IsCreated()) Destroy();
  LeaveMIDISink();
}

bool CTabPageLayerEx::BuildLayers() {
  if (m_synth != nullptr && !m_midiSink) m_midiSink = m_synth->AddMIDISink(this);
  return CTabPageLayer::BuildLayers();
}

bool CTabPageLayerEx::TearDownLayers() {
  LeaveMIDISink();
  return CTabPageLayer::TearDownLayers();
}

void CTabPageLayerEx::LeaveMIDISink() {
  if (m_midiSink && m_synth != nullptr) m_synth->RemoveMIDISink(this);
  m_midiSink = false;
}

void CTabPageLayerEx::OnMIDIMessage(Q27Q0::IRemoteSynth*, const uint8_t* bytes, unsigned length) {
  if (length == 0 || bytes == nullptr || (bytes[0] & 0xF0) != 0x90) return;
  ReceiveMIDI(bytes[0], length >= 2 ? bytes[1] : 0, length >= 3 ? bytes[2] : 0);
}

void CTabPageLayerEx::ReceiveMIDI(uint8_t status, uint8_t data1, uint8_t data2) {
  PageUiLock hold(this);
  // A hidden page types nothing.
  if (!IsVisible()) return;
  PageKit::TypeNoteIntoField(this, m_typing, status, data1, data2);
}
