#pragma once
// The two small interfaces the link talks to: one MIDI output port and one MIDI input
// port. Backends live in namespaces named after their layer (MIDIIO_ALSA for the
// sequencer, MIDIIO_Virtual for the in-process pair used by tests and the simulator).
#include <cstdint>
#include <string>
#include <vector>

// A port as the enumeration reports it: its name (at most 31 characters, so a stored
// name always matches again) and the identifier bytes the backend needs to find it
// again (the 4 little-endian bytes of its index in the list). Valid for opening only
// while the port at that index still has that name.
struct MIDIPortDesc {
  std::string name;
  std::vector<uint8_t> id;

  bool operator==(const MIDIPortDesc&) const = default;
};

class IMIDIIn;

// One System Exclusive buffer of an input port. The port fills it and hands it to the
// callback; it stays with the client until given back with IMIDIIn::AddBuffer.
struct MIDIInBuffer {
  uint8_t* data = nullptr;
  uint32_t size = 0;      // capacity
  uint32_t recorded = 0;  // bytes filled by the port
};

// Implemented by the user of an input port; called on the port's input thread, never
// while the port holds a lock of its own.
class IMIDIInCallback {
 public:
  // A short message (length 1 to 3), time in microseconds of the port's clock.
  virtual void OnShortData(IMIDIIn* port, uint64_t timeUs, const uint8_t* bytes, uint32_t length) = 0;
  // A piece of System Exclusive data as it arrived (F0 in the first piece, F7 in the last).
  virtual void OnLongData(IMIDIIn* port, uint64_t timeUs, const uint8_t* data, uint32_t count) = 0;
  // The buffer may be given back to the port (IMIDIIn::AddBuffer), from any thread.
  virtual void OnBufferDone(IMIDIIn* port, MIDIInBuffer* buffer) = 0;

 protected:
  ~IMIDIInCallback() = default;
};

class IMIDIOut {
 public:
  virtual ~IMIDIOut() = default;
  virtual void EnumPorts(std::vector<MIDIPortDesc>& ports) = 0;
  virtual bool Open(const MIDIPortDesc& desc, uint32_t bufferCount, uint32_t bufferSize) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() = 0;
  // The first length bytes (at most 4) as one message, sent at once; a port with no
  // room is waited for up to timeoutMs (false when it still has none).
  virtual bool SendShort(const uint8_t* bytes, uint32_t length, uint32_t timeoutMs) = 0;
  // One piece of System Exclusive data of at most the buffer size; blocks until the port
  // is done with it or timeoutMs passes (false).
  virtual bool SendLong(const uint8_t* data, uint32_t length, uint32_t timeoutMs) = 0;
};

class IMIDIIn {
 public:
  virtual ~IMIDIIn() = default;
  virtual void EnumPorts(std::vector<MIDIPortDesc>& ports) = 0;
  virtual bool Open(const MIDIPortDesc& desc, IMIDIInCallback* callback, uint32_t bufferCount,
                    uint32_t bufferSize) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() = 0;
  // Gives a buffer that the callback received back to the port. Thread-safe; a buffer
  // that is not this port's, or not with the client, is refused.
  virtual bool AddBuffer(MIDIInBuffer* buffer) = 0;
};
