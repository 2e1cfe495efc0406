#pragma once
// One notice of the remote synth or of a section, queued by a page and handled at idle.
#include <cstdint>

enum SynthEventType : int32_t {
  kSynthEventConnectionState = 0,  // a connected, b responding
  kSynthEventHardwareState = 1,    // a, b: the first two state bytes
  kSynthEventMasterVolume = 2,     // a volume
  kSynthEventModeChanged = 3,      // a mode
  kSynthEventCurSound = 4,         // a bank, b number
  kSynthEventDataChanged = 5,      // a kind, b bank, c number
  kSynthEventAuditionState = 6,    // a on
  kSynthEventUser = 7,
  kSynthEventSectionChanged = 8,
  kSynthEventParamRefresh = 9,     // a id
  kSynthEventParamChanged = 10,    // a id
};

struct SynthEvent {
  int32_t type;
  // The IRemoteSynth (types 0 to 6) or the ISection (types 7 to 10) that told us.
  void* source;
  int32_t a, b, c;
};
