#pragma once
// A tab page that types a played note's number or velocity into the field being edited,
// when the field's parameter is one of the page's note or velocity parameters. Notes come
// from the instrument (its MIDI sink, while the page is shown) and from the main window.
#include <cstdint>

#include "editor/layers/CTabPageLayer.h"
#include "editor/layers/IMIDIReceiver.h"
#include "editor/pages/kit/EditTabPageLayerBase.h"
#include "editor/pages/kit/PageBlocks.h"
#include "editor/pages/kit/PageMath.h"
#include "synth/remote/IRemoteSynth.h"

// The note typing over any tab page: the plain page below, and the edit pages whose own
// fields take notes.
template <class PageBase>
class NoteTypingPage : public PageBase, public Q27Q0::IRemoteSynthMIDISink, public IMIDIReceiver {
 public:
  using PageBase::PageBase;
  ~NoteTypingPage() override {
    // Before the layer goes: the synth must not call into a page that is gone.
    if (this->IsCreated()) this->Destroy();
    LeaveMIDISink();
  }

  void AddNoteParam(int paramId) { m_typing.AddNote(paramId); }
  void AddVelocityParam(int paramId) { m_typing.AddVelocity(paramId); }
  const PageKit::NoteTyping& GetTyping() const { return m_typing; }

  bool BuildLayers() override {
    if (this->m_synth != nullptr && !m_midiSink) m_midiSink = this->m_synth->AddMIDISink(this);
    return PageBase::BuildLayers();
  }
  bool TearDownLayers() override {
    LeaveMIDISink();
    return PageBase::TearDownLayers();
  }

  void OnMIDIMessage(Q27Q0::IRemoteSynth*, const uint8_t* bytes, unsigned length) override {
    if (length == 0 || bytes == nullptr || (bytes[0] & 0xF0) != 0x90) return;
    ReceiveMIDI(bytes[0], length >= 2 ? bytes[1] : 0, length >= 3 ? bytes[2] : 0);
  }
  // Note-ons handed down by the main window.
  void ReceiveMIDI(uint8_t status, uint8_t data1, uint8_t data2) override {
    PageUiLock hold(this);
    // A hidden page types nothing.
    if (!this->IsVisible()) return;
    PageKit::TypeNoteIntoField(this, m_typing, status, data1, data2);
  }

 private:
  void LeaveMIDISink() {
    if (m_midiSink && this->m_synth != nullptr) this->m_synth->RemoveMIDISink(this);
    m_midiSink = false;
  }

  PageKit::NoteTyping m_typing;
  bool m_midiSink = false;
};

class CTabPageLayerEx : public NoteTypingPage<CTabPageLayer> {
 public:
  CTabPageLayerEx(Q27Q0::IRemoteSynth* synth, const char* name) : NoteTypingPage(synth, name) {}
};
