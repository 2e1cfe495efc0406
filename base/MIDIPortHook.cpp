#include "base/MIDIPortHook.h"

#include <dlfcn.h>

#include "base/MIDIIOCommon.h"

const HostMIDIPorts* FindHostMIDIPorts() {
  // The global scope: the program and what it loaded with RTLD_GLOBAL, never a symbol
  // of the plug-in itself (it exports none by this name).
  void* symbol = dlsym(RTLD_DEFAULT, kHostMIDIPortsSymbol);
  if (!symbol) return nullptr;
  const HostMIDIPorts* ports = reinterpret_cast<HostMIDIPortsProc>(symbol)();
  if (!ports || !ports->createOut || !ports->createIn || !ports->returnBuffer) return nullptr;
  MIDIIO::SetForeignBufferReturn(ports->returnBuffer);
  return ports;
}
