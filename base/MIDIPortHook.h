#pragma once
// MIDI ports a host process lends to the plug-in library it loads.
//
// The plug-in carries its own copy of every port backend, so a program that keeps MIDI
// ports of its own in memory (a test program with virtual port pairs and a simulated
// instrument behind them) cannot reach the plug-in through them. Such a program exports
// one C function under kHostMIDIPortsSymbol; when the plug-in finds it in the process,
// its link opens the program's ports in place of the ALSA sequencer. Both sides are
// built from these same headers, so the objects cross the library boundary unchanged.
#include "base/AsyncDispatch.h"
#include "base/MIDIPort.h"

extern "C" {
struct HostMIDIPorts {
  // Each makes a new port object, owned and deleted by the caller.
  IMIDIOut* (*createOut)();
  IMIDIIn* (*createIn)();
  // Gives an input buffer back to one of the program's live input ports (the program's
  // MIDIIO::ReturnInputBuffer): the plug-in's own record of live ports does not know them.
  bool (*returnBuffer)(MIDIInPortHandle port, MIDIInBufferHandle buffer);
  // How long the link waits for an instrument's identity reply while connecting; 0 keeps
  // the plug-in's own. A program whose instruments are simulated on a busy machine asks
  // for longer.
  uint32_t identityWaitMs;
};
// The exported function: answers the program's ports (never null).
using HostMIDIPortsProc = const HostMIDIPorts* (*)();
}

inline constexpr const char* kHostMIDIPortsSymbol = "Q27Q0HostMIDIPorts";

// The ports the process offers, or null when it offers none. When it offers them, input
// buffers of ports this module does not know go back through the program's return.
const HostMIDIPorts* FindHostMIDIPorts();
