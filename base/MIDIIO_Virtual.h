#pragma once
// An in-process MIDI cable pair with the behaviour of a real port: what one side sends
// the other side's input receives on its own delivery thread, System Exclusive data in
// buffers handed on piece by piece. The host side is what the editor enumerates and
// opens; the peer side is where a simulated instrument sits. Switches make the cable
// slow, split it into small pieces, stall a send or unplug it.
#include <cstdint>
#include <memory>
#include <string>

#include "base/MIDIPort.h"

namespace MIDIIO_Virtual {

enum class Side { Host, Peer };

class CPortPair {
 public:
  virtual ~CPortPair() = default;
  virtual const std::string& Name() const = 0;
  // System Exclusive data reaching receiver's input is cut into pieces of this many
  // bytes (0: as sent), each handed on as it arrives.
  virtual void SetPieceSize(Side receiver, uint32_t bytes) = 0;
  // Pause before every System Exclusive piece reaching receiver's input, in ms.
  virtual void SetPieceDelay(Side receiver, uint32_t ms) = 0;
  // Every long send from sender takes this long, as on a real cable.
  virtual void SetSendPace(Side sender, uint32_t ms) = 0;
  // While set, long sends from sender never complete (a wedged driver).
  virtual void SetOutputStalled(Side sender, bool stalled) = 0;
  // Takes the pair off the lists: every send fails and nothing more is delivered.
  virtual void Unplug() = 0;
  virtual bool IsPlugged() const = 0;
};

// A new pair under name, listed after the pairs already there. It stays listed until
// unplugged or until the last reference (the caller's and open ports') is gone.
std::shared_ptr<CPortPair> CreatePortPair(const std::string& name);

IMIDIOut* CreateMIDIOut(Side side = Side::Host);
IMIDIIn* CreateMIDIIn(Side side = Side::Host);

}  // namespace MIDIIO_Virtual
