#pragma once
// One message loop per thread: the place where work from other threads, timers and
// file-descriptor input reach the thread that owns windows and sinks.
//
// How to use it
//   - MessageLoop::Current() is the calling thread's loop, made on first use and closed
//     when the thread ends.
//   - Receivers derive from MessageTarget (made on the owner thread). Any thread may
//     Post(message, wparam, lparam) to a target, or through a TargetRef copied from it;
//     posts answer false once the target or the loop is gone and never touch freed
//     memory. Destroying a target drops its undelivered posts and kills its timers.
//   - Posted messages reach OnMessage on the owner thread only, and only while it
//     pumps: PumpPending() (never blocks), PumpUntil(deadline), RunModal(run) (until
//     run.End() or a quit request) or Run() (until a quit request). Each message is
//     delivered exactly once, in the order of posting over all targets and threads.
//     No lock is held while a handler runs: handlers may post (also to themselves),
//     destroy targets and pump nested modal loops, which keep timers and posts going.
//   - Timers (MessageTarget::SetTimer) repeat until killed. Ticks never pile up: a
//     timer that fell behind ticks once and then keeps its period. Setting a live
//     timer restarts it. Posted messages are served before file-descriptor input, and
//     input before timer ticks.
//   - RegisterFd adds a file descriptor to the loop's poll() (the X connection); its
//     watcher is called on the owner thread when the descriptor is ready.
//   - Time is read from an IClock (the process clock by default). On a simulated clock
//     an idle loop jumps the clock to its next deadline instead of sleeping, so tests
//     of time-outs and timers run at once.
//   - RequestQuit ends Run and every modal loop; it stays requested until Run takes it.
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/Clock.h"

namespace Ufw {

class MessageLoop;
class MessageTarget;

// Told when a registered file descriptor is ready.
class IFdWatcher {
 public:
  virtual void OnFdReady(int fd, short revents) = 0;
  // True when input has already been read ahead into user space (as xcb does), so the
  // loop must come back at once instead of waiting for the descriptor.
  virtual bool HasBufferedInput() { return false; }

 protected:
  ~IFdWatcher() = default;
};

// One run of a modal loop; End may be called from any thread, before or during the run.
class ModalRun {
 public:
  explicit ModalRun(MessageLoop& loop);
  ModalRun(const ModalRun&) = delete;
  ModalRun& operator=(const ModalRun&) = delete;

  void End(int result = 0);
  bool Ended() const { return ended_.load(std::memory_order_acquire); }
  int Result() const { return result_.load(std::memory_order_acquire); }

 private:
  std::shared_ptr<MessageLoop> loop_;
  std::atomic<bool> ended_{false};
  std::atomic<int> result_{0};
};

enum class PumpExit { Ended, Deadline, Quit };

class MessageLoop : public std::enable_shared_from_this<MessageLoop> {
 public:
  static constexpr uint64_t kNoDeadline = UINT64_MAX;

  // The calling thread's loop.
  static MessageLoop& Current();
  static std::shared_ptr<MessageLoop> CurrentShared();

  ~MessageLoop();
  MessageLoop(const MessageLoop&) = delete;
  MessageLoop& operator=(const MessageLoop&) = delete;

  // --- any thread ---
  bool IsOwnerThread() const { return std::this_thread::get_id() == owner_; }
  // True once the owner thread has ended: posts answer false from then on.
  bool IsClosed() const;
  // Makes a waiting loop look again at its state.
  void Wake();
  void RequestQuit(int exitCode = 0);
  bool QuitRequested() const { return quit_.load(std::memory_order_acquire); }

  // --- owner thread ---
  // Delivers what is ready now and returns without waiting: the messages posted before
  // the call, ready file descriptors, and the timers due at the call (once each).
  // Answers how many handlers ran.
  int PumpPending();
  // As PumpPending, but input is taken only where it was already read into user space:
  // the descriptors are not asked. For a pump that follows another by moments.
  int PumpQueued();
  // Delivers everything as it comes until the clock reaches deadlineMs.
  PumpExit PumpUntil(uint64_t deadlineMs);
  // A nested loop that runs until run.End() or a quit request.
  PumpExit RunModal(ModalRun& run);
  // Runs until a quit request, takes the request and answers its exit code.
  int Run();
  // How many modal loops are running on this thread.
  int ModalDepth() const { return modalDepth_; }

  bool RegisterFd(int fd, short events, IFdWatcher* watcher);
  bool UnregisterFd(int fd);

  // The clock of this loop; null puts back the process clock.
  void SetClock(IClock* clock) { clock_ = clock; }
  IClock& Clock() const { return clock_ != nullptr ? *clock_ : ProcessClock(); }
  uint64_t NowMs() const { return Clock().NowMs(); }

  // A use count per class of receiver (a window class); answers the new count.
  int AcquireClass(const std::string& name);
  int ReleaseClass(const std::string& name);
  int ClassUseCount(const std::string& name) const;

 private:
  friend class MessageTarget;
  friend class TargetRef;
  friend struct LoopHolder;

  struct Item {
    uint64_t target;
    uint64_t seq;
    uint32_t message;
    uintptr_t wparam;
    intptr_t lparam;
  };
  struct Timer {
    uint64_t target;
    uint32_t id;
    uint64_t periodMs;
    uint64_t dueMs;
    uint64_t order;  // ties between equal deadlines go to the older timer
  };
  struct Watch {
    int fd;
    short events;
    IFdWatcher* watcher;
  };

  MessageLoop();
  // The loop a thread gets when it asks for one while it is ending: closed, owned by no
  // thread, so posts fail and pumps return at once.
  static const std::shared_ptr<MessageLoop>& EndedLoop();
  // The calling thread's loop, held without taking a reference.
  static const std::shared_ptr<MessageLoop>& Held();
  void Close();

  // Targets.
  uint64_t AddTarget(MessageTarget* target);
  void RemoveTarget(uint64_t id);
  bool Post(uint64_t target, uint32_t message, uintptr_t wparam, intptr_t lparam);
  bool IsTargetAlive(uint64_t target) const;
  template <typename Pred>
  size_t DropPosted(uint64_t target, Pred&& pred);

  // Timers.
  void StartTimer(uint64_t target, uint32_t id, uint64_t periodMs);
  bool StopTimer(uint64_t target, uint32_t id);
  bool HasTimer(uint64_t target, uint32_t id) const;
  Timer* DueTimer(uint64_t nowMs);
  bool NextTimerDue(uint64_t* dueMs) const;

  // Pumping.
  // Each takes one posted message or timer tick and answers whether there was one;
  // ran counts the handlers that were called.
  bool DeliverPosted(uint64_t seqLimit, int* ran);
  bool DeliverTimer(uint64_t nowMs, int* ran);
  // Waits for a wake, a descriptor or the time-out; never when run (if any) has ended
  // or a quit is requested.
  int WaitAndDeliverFds(int64_t timeoutMs, const ModalRun* run = nullptr);
  // Hands the watchers the input they already hold.
  int DeliverBufferedFds();
  // The posted messages and due timers of a pump; deliverFds in between.
  template <typename DeliverFds>
  int Pump(DeliverFds&& deliverFds);
  PumpExit Loop(ModalRun* run, uint64_t deadlineMs);
  void WriteWake();
  void ClearWake();

  std::thread::id owner_;  // none for the closed loop of an ending thread
  int wakeFd_ = -1;

  // Shared with posting threads, under mutex_.
  mutable std::mutex mutex_;
  std::deque<Item> queue_;
  std::unordered_map<uint64_t, MessageTarget*> targets_;  // written by the owner only
  uint64_t nextTarget_ = 1;
  uint64_t nextSeq_ = 1;
  bool closed_ = false;
  bool wakeSignalled_ = false;
  std::atomic<bool> quit_{false};
  int quitCode_ = 0;

  // Owner thread only.
  bool wakeSeen_ = false;  // the last wait found the wake descriptor ready
  std::vector<Timer> timers_;
  uint64_t nextTimerOrder_ = 0;
  std::vector<Watch> watches_;
  IClock* clock_ = nullptr;
  std::map<std::string, int> classes_;
  int modalDepth_ = 0;
};

// A handle to a target that any thread may keep and post through.
class TargetRef {
 public:
  TargetRef() = default;
  // False when the handle is empty or the target or its loop is gone.
  bool Post(uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0) const;
  bool IsAlive() const;

 private:
  friend class MessageTarget;
  TargetRef(std::shared_ptr<MessageLoop> loop, uint64_t id) : loop_(std::move(loop)), id_(id) {}
  std::shared_ptr<MessageLoop> loop_;
  uint64_t id_ = 0;
};

// A receiver of posted messages and timer ticks on the loop of the thread that made it.
// Make, destroy, and set timers on that thread; post from any thread.
class MessageTarget {
 public:
  MessageTarget();
  virtual ~MessageTarget();
  MessageTarget(const MessageTarget&) = delete;
  MessageTarget& operator=(const MessageTarget&) = delete;

  MessageLoop& Loop() const { return *loop_; }
  TargetRef Ref() const { return TargetRef(loop_, id_); }
  bool IsOwnerThread() const { return loop_->IsOwnerThread(); }

  // Any thread, while this object lives. False once it is detached or its loop closed.
  bool Post(uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0) const;

  // Owner thread. Starts or restarts timer id with the period (at least 1 ms); false
  // off the owner thread or once detached.
  bool SetTimer(uint32_t id, uint32_t periodMs);
  // Owner thread. False when no such timer runs.
  bool KillTimer(uint32_t id);
  bool HasTimer(uint32_t id) const;

 protected:
  virtual void OnMessage(uint32_t message, uintptr_t wparam, intptr_t lparam) = 0;
  virtual void OnTimer(uint32_t id) { (void)id; }

  // Drops the queued posts of this target for which pred(message, wparam, lparam) is
  // true; answers how many. Any thread. pred runs under the loop's lock: it must not
  // post or call into the loop.
  template <typename Pred>
  size_t DropPosted(Pred&& pred) {
    return loop_->DropPosted(id_, std::forward<Pred>(pred));
  }
  // Stops all delivery to this object: drops its posts and kills its timers. Derived
  // classes call it first in their destructors; later calls do nothing.
  void DetachFromLoop();

 private:
  friend class MessageLoop;
  std::shared_ptr<MessageLoop> loop_;
  uint64_t id_;
  bool attached_ = true;
};

template <typename Pred>
size_t MessageLoop::DropPosted(uint64_t target, Pred&& pred) {
  std::lock_guard lock(mutex_);
  size_t dropped = 0;
  for (auto it = queue_.begin(); it != queue_.end();) {
    if (it->target == target && pred(it->message, it->wparam, it->lparam)) {
      it = queue_.erase(it);
      ++dropped;
    } else {
      ++it;
    }
  }
  return dropped;
}

}  // namespace Ufw
