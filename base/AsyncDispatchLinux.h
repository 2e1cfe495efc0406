#pragma once
// The dispatcher on our per-thread message loop. There is no hidden window: the
// dispatcher is a target of the creating thread's loop, its timers are loop timers and
// its queued calls are messages of that loop, so they keep running inside every modal
// loop of the thread, in the order they were posted from all threads.
//
// Input buffers: the MIDI input layer registers an IMIDIInBufferReturn, and
// PostMIDIInBuffer hands each buffer to it straight away on the calling thread. Our
// input layer may take buffers back on any thread, including inside its own input
// callback, so there is no need to go round through the owner thread; doing so would
// also starve input whenever the owner thread does not pump.
#include <map>

#include "base/AsyncDispatch.h"
#include "base/MessageLoop.h"

namespace AsyncDispatchLinux {

// Takes input buffers back; implemented by the MIDI input layer.
class IMIDIInBufferReturn {
 public:
  virtual void ReturnMIDIInBuffer(MIDIInPortHandle port, MIDIInBufferHandle buffer) = 0;

 protected:
  ~IMIDIInBufferReturn() = default;
};

// Installs the process-wide buffer return (null removes it); answers the previous one.
IMIDIInBufferReturn* SetMIDIInBufferReturn(IMIDIInBufferReturn* bufferReturn);

// A new dispatcher owned by the calling thread; the caller deletes it on that thread.
IAsyncDispatch* CreateAsyncDispatch();

// How many dispatchers live on the calling thread's loop.
int DispatcherCount();

class CAsyncDispatchLinux final : public IAsyncDispatch, private Ufw::MessageTarget {
 public:
  static constexpr int kFirstId = 128;
  static constexpr int kIdCount = 1024;

  CAsyncDispatchLinux();
  ~CAsyncDispatchLinux() override;

  bool RegisterHandler(IAsyncDispatchHandler* handler, int* id) override;
  bool SetTimer(int id, int periodMs) override;
  bool UnregisterHandler(int id) override;
  int PostCall(IAsyncDispatchHandler* handler, int code, int param, bool forcePost) override;
  bool WouldQueue(bool forcePost) const override { return forcePost || !IsOwnerThread(); }
  void PostMIDIInBuffer(MIDIInPortHandle port, MIDIInBufferHandle buffer) override;

 private:
  struct Entry {
    IAsyncDispatchHandler* handler;
    int periodMs;
  };

  void OnMessage(uint32_t message, uintptr_t wparam, intptr_t lparam) override;
  void OnTimer(uint32_t id) override;
  bool OnOwnerThread(const char* operation) const;

  std::map<int, Entry> handlers_;  // owner thread only
};

}  // namespace AsyncDispatchLinux
