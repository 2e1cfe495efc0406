#pragma once
// Included by exactly one file of a test program that lends its virtual ports to the
// plug-in it loads (the program exports the symbol; see base/MIDIPortHook.h):
// the plug-in's link finds them here and meets the simulated instruments of the tests.
#include "base/MIDIIOCommon.h"
#include "base/MIDIIO_Virtual.h"
#include "base/MIDIPortHook.h"

extern "C" __attribute__((visibility("default"), used)) const HostMIDIPorts* Q27Q0HostMIDIPorts() {
  static const HostMIDIPorts ports = {
      [] { return MIDIIO_Virtual::CreateMIDIOut(); },
      [] { return MIDIIO_Virtual::CreateMIDIIn(); },
      &MIDIIO::ReturnInputBuffer,
      1000,  // the simulated instruments may be slow to answer on a busy machine
  };
  return &ports;
}
