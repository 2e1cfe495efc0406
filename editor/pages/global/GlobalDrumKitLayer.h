#pragma once
// The drum kits (section kind 7): one kit and one key at a time, picked by number or name
// and by key number, or, with "follow" on, by a note played on the on-screen keyboard or
// on the instrument. Choosing a key rebinds every control to that key's parameters.
#include <atomic>
#include <mutex>
#include <vector>

#include "editor/layers/IMIDIReceiver.h"
#include "editor/pages/global/GlobalPageLayerBase.h"
#include "synth/remote/IRemoteSynth.h"

class QEDropdownList;

class GlobalDrumKitLayer : public GlobalPageLayerBase, public IMIDIReceiver, public Q27Q0::IRemoteSynthMIDISink {
 public:
  static constexpr int kKitField = 0x100000;
  static constexpr int kKitList = 0x100001;
  static constexpr int kKeyField = 0x100002;
  static constexpr int kFollowSwitch = 0x100003;
  static constexpr int kKeyDisplay = 0x100004;
  static constexpr int kKits = 40, kKeys = 128;
  static constexpr Q27Q0::ParamId kVoiceAssign = 27, kVelocitySwitch = 31, kHighSample = 1, kLowSample = 12;

  explicit GlobalDrumKitLayer(Q27Q0::IRemoteSynth* synth);
  ~GlobalDrumKitLayer() override;

  bool BuildLayers() override;
  // The MIDI sink goes first.
  bool TearDownLayers() override;
  // The requested kit, then the last key played or asked for, before the normal idle.
  void OnIdle(int elapsedMs) override;
  // The drum kit of the current drum program, or kit 0, is asked for.
  bool Show(bool now) override;
  bool Hide(bool now) override;

  // Kit (clamped to 0 .. 39) and key (0 .. 127) selected, controls rebound and refreshed.
  void SelectDrumKit(int kit);
  void SelectKey(int key);
  // Queues a key (clamped to 0 .. 127) for the next idle.
  void PostKey(int key);
  int GetKit() const { return m_kit; }
  int GetKey() const { return m_key; }
  bool IsFollowing() const { return m_follow.load(); }

  void OnControlValueChanged(CUfwControl* control, int value) override;
  void OnControlTextChanged(CUfwControl* control, const void* payload) override;
  void HandleSectionChanged(Q27Q0::ISection* section) override;

  // Note-ons of the on-screen keyboard.
  void ReceiveMIDI(uint8_t status, uint8_t data1, uint8_t data2) override;
  // MIDI from the instrument, on the synth's thread.
  void OnMIDIMessage(Q27Q0::IRemoteSynth* synth, const uint8_t* bytes, unsigned length) override;

 private:
  void BuildHeader();
  // A strip of the header: its panel, a bold title and a number field from 0 to max.
  QEControlContainer* AddHeaderStrip(int y, const char* title, int fieldId, int max);
  void FillKitList();
  void UpdateKitControls();
  void NoteOn(uint8_t status, uint8_t note);
  void LeaveMIDISink();

  QEDropdownList* m_kitList = nullptr;
  int m_kit = 0, m_key = 0;
  bool m_kitRequested = false;
  int m_requestedKit = 0;
  std::mutex m_keyLock;
  std::vector<int> m_keys;  // under m_keyLock
  // Read by the synth's thread as notes arrive.
  std::atomic<bool> m_follow{false};
  std::atomic<bool> m_shown{false};
  bool m_midiSink = false;
};
