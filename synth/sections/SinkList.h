#pragma once
// A list of sinks and the rounds of notices to them, for the sections and the remote synth.
//
// Lock order: a round enters the notice gate's lock first (the editor's UI lock, when
// one is installed) and holds it to the end; the list's own lock is the innermost of
// all, held only while the list or the calls in progress are read or changed, never
// while a sink is called. So a sink may take the UI lock, and a thread holding the UI
// lock may add and remove sinks, without the two ever waiting for each other.
//
// A round walks a snapshot of the list in the order the sinks were added and calls each
// sink that is still in the list when its turn comes: a sink may add or remove sinks,
// itself included, from inside a notice, nobody else is skipped, and a sink added
// meanwhile is told from the next round on. Remove waits for a call of that sink in
// progress on another thread, so once it returns the sink is not called again.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "synth/sections/NoticeLock.h"

namespace Q27Q0 {

class CSinkListCore {
 public:
  explicit CSinkListCore(const CNoticeGate* gate = nullptr) : gate_(gate) {}
  CSinkListCore(const CSinkListCore&) = delete;
  CSinkListCore& operator=(const CSinkListCore&) = delete;

  // Before the first round.
  void SetGate(const CNoticeGate* gate) { gate_.store(gate); }
  int32_t Count() const;

 protected:
  // False for null or a sink already in the list.
  bool AddSink(void* sink);
  // False when the sink is not in the list.
  bool RemoveSink(void* sink);

  // One round: each sink still in the list when its turn comes is passed to tell.
  template <class F>
  void Round(F&& tell) {
    CNoticeGateHold gate(gate_.load());
    for (void* sink : Snapshot()) {
      if (!BeginCall(sink)) continue;  // removed by an earlier sink of this round
      CallInProgress call(*this, sink);
      tell(sink);
    }
  }

 private:
  struct Call {
    void* sink;
    std::thread::id thread;
  };
  class CallInProgress {
   public:
    CallInProgress(CSinkListCore& list, void* sink) : list_(list), sink_(sink) {}
    ~CallInProgress() { list_.EndCall(sink_); }
    CallInProgress(const CallInProgress&) = delete;
    CallInProgress& operator=(const CallInProgress&) = delete;

   private:
    CSinkListCore& list_;
    void* sink_;
  };

  std::vector<void*> Snapshot() const;
  bool BeginCall(void* sink);
  void EndCall(void* sink);
  bool CalledElsewhere(void* sink) const;

  std::atomic<const CNoticeGate*> gate_;
  mutable std::mutex lock_;
  std::condition_variable callEnded_;
  std::vector<void*> sinks_;
  std::vector<Call> calls_;  // sinks being called now, with the thread calling them
};

template <class Sink>
class CSinkList : public CSinkListCore {
 public:
  using CSinkListCore::CSinkListCore;

  bool Add(Sink* sink) { return AddSink(sink); }
  bool Remove(Sink* sink) { return RemoveSink(sink); }
  // tell(Sink*) for each sink of one round.
  template <class F>
  void ForEach(F&& tell) {
    Round([&tell](void* sink) { tell(static_cast<Sink*>(sink)); });
  }
};

}  // namespace Q27Q0
