#pragma once
// Timer ticks and posted calls delivered on the thread that created the dispatcher.
//
// Work that arrives on other threads (MIDI input, the senders, the host's audio thread)
// reaches the sinks through PostCall. Ticks and queued calls arrive only while the
// owner thread pumps its message loop (see MessageLoop.h): a host idle call, the
// standalone host's loop, or any modal loop.
//
//   IAsyncDispatch* d = AsyncDispatchLinux::CreateAsyncDispatch();   // owner thread
//   int id;
//   d->RegisterHandler(this, &id);     // ids 128..1151, lowest free first
//   d->SetTimer(id, 2000);             // OnTimer(id) every 2 s until SetTimer(id, 0)
//   d->PostCall(this, code, param, true);   // any thread: OnPostedCall later, in order
//   ...
//   d->UnregisterHandler(id);
//   delete d;                          // owner thread; queued calls are dropped
#include <cstdint>

// Receivers of ticks and posted calls. Not deleted through this interface.
class IAsyncDispatchHandler {
 public:
  virtual void OnTimer(int id) = 0;
  // The meaning of code and param belongs to the receiver.
  virtual int OnPostedCall(int code, int param) = 0;

 protected:
  ~IAsyncDispatchHandler() = default;
};

// A MIDI input port and one of its buffers, as the MIDI input layer names them. The
// dispatcher carries them back unchanged.
using MIDIInPortHandle = std::uintptr_t;
using MIDIInBufferHandle = void*;

class IAsyncDispatch {
 public:
  virtual ~IAsyncDispatch() = default;
  // Enters handler under the lowest free id of 128..1151 and writes it to *id; false
  // (and *id untouched) when all 1024 ids are taken. Owner thread.
  virtual bool RegisterHandler(IAsyncDispatchHandler* handler, int* id) = 0;
  // Starts or restarts the timer of id with the period; a period below 1 stops it.
  // False for an id that is not registered. Owner thread.
  virtual bool SetTimer(int id, int periodMs) = 0;
  // Stops the timer of id and removes it; false for an id that is not registered.
  // Owner thread.
  virtual bool UnregisterHandler(int id) = 0;
  // On the owner thread without forcePost: calls handler->OnPostedCall at once and
  // answers its result. Otherwise queues the call for the owner thread and answers
  // non-zero when it was queued (0 once the owner thread's loop is gone). The handler
  // need not be registered. Any thread.
  virtual int PostCall(IAsyncDispatchHandler* handler, int code, int param, bool forcePost) = 0;
  // Whether PostCall from the calling thread with forcePost would queue the call rather
  // than make it at once. Any thread.
  virtual bool WouldQueue(bool forcePost) const = 0;
  // Hands a handled input buffer back to its port. Any thread.
  virtual void PostMIDIInBuffer(MIDIInPortHandle port, MIDIInBufferHandle buffer) = 0;
};
