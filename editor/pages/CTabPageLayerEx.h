#pragma once
// A tab page that types a played note's number or velocity into the field being edited,
// when the field's parameter is one of the page's note or velocity parameters. Notes come
// from the instrument (its MIDI sink, while the page is shown) and from the main window.
#include <cstdint>

#include "editor/layers/CTabPageLayer.h"
#include "editor/layers/IMIDIReceiver.h"
#include "editor/pages/PageMath.h"
#include "synth/IRemoteSynth.h"

class CTabPageLayerEx : public CTabPageLayer, public Q27Q0::IRemoteSynthMIDISink, public IMIDIReceiver {
 public:
  CTabPageLayerEx(Q27Q0::IRemoteSynth* synth, const char* name);
  ~CTabPageLayerEx() override;

  void AddNoteParam(int paramId) { m_typing.AddNote(paramId); }
  void AddVelocityParam(int paramId) { m_typing.AddVelocity(paramId); }
  const PageKit::NoteTyping& GetTyping() const { return m_typing; }

  bool BuildLayers() override;
  bool TearDownLayers() override;

  void OnMIDIMessage(Q27Q0::IRemoteSynth* synth, const uint8_t* bytes, unsigned length) override;
  // Note-ons handed down by the main window.
  void ReceiveMIDI(uint8_t status, uint8_t data1, uint8_t data2) override;

 private:
  void LeaveMIDISink();

  PageKit::NoteTyping m_typing;
  bool m_midiSink = false;
};
