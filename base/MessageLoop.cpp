#include "base/MessageLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "base/Trace.h"

namespace Ufw {

// ---------------------------------------------------------------------------------
// The loop of each thread

struct LoopHolder {
  std::shared_ptr<MessageLoop> loop;
  ~LoopHolder();
};

namespace {

// Plain thread-locals stay readable after the holder is gone at thread exit.
thread_local bool tlsLoopEnded = false;

}  // namespace

LoopHolder::~LoopHolder() {
  tlsLoopEnded = true;
  if (loop) loop->Close();
}

const std::shared_ptr<MessageLoop>& MessageLoop::Held() {
  if (tlsLoopEnded) return EndedLoop();
  thread_local LoopHolder holder;
  if (!holder.loop) holder.loop.reset(new MessageLoop());
  return holder.loop;
}

std::shared_ptr<MessageLoop> MessageLoop::CurrentShared() { return Held(); }

MessageLoop& MessageLoop::Current() { return *Held(); }

MessageLoop::MessageLoop() : owner_(std::this_thread::get_id()) {
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // Without it, posts from other threads still queue but wait for the owner's next look.
  if (wakeFd_ < 0) TracePrintf("MessageLoop: no wake descriptor (errno %d)\n", errno);
}

const std::shared_ptr<MessageLoop>& MessageLoop::EndedLoop() {
  static const std::shared_ptr<MessageLoop> ended = [] {
    std::shared_ptr<MessageLoop> loop(new MessageLoop());
    loop->owner_ = std::thread::id();
    loop->Close();
    return loop;
  }();
  return ended;
}

MessageLoop::~MessageLoop() {
  if (wakeFd_ >= 0) close(wakeFd_);
}

void MessageLoop::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  queue_.clear();
}

bool MessageLoop::IsClosed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

// ---------------------------------------------------------------------------------
// Waking

void MessageLoop::WriteWake() {
  const uint64_t one = 1;
  // The counter cannot overflow: the owner reads it back to zero before each wait.
  [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof one);
}

void MessageLoop::Wake() {
  bool write = false;
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    write = !wakeSignalled_;
    wakeSignalled_ = true;
  }
  if (write) WriteWake();
}

void MessageLoop::ClearWake() {
  // Nothing to read unless a wake was signalled, or the last wait saw the descriptor
  // ready (written after a read had already cleared its flag): an idle loop spares the
  // system call.
  if (!wakeSeen_) {
    std::lock_guard lock(mutex_);
    if (!wakeSignalled_) return;
  }
  wakeSeen_ = false;
  // Read first, then clear the flag: a post that comes in between finds the flag set
  // and writes nothing, but the caller looks at the queue after this and sees it.
  uint64_t value = 0;
  [[maybe_unused]] ssize_t n = read(wakeFd_, &value, sizeof value);
  std::lock_guard lock(mutex_);
  wakeSignalled_ = false;
}

void MessageLoop::RequestQuit(int exitCode) {
  {
    std::lock_guard lock(mutex_);
    quitCode_ = exitCode;
    quit_.store(true, std::memory_order_release);
  }
  Wake();
}

// ---------------------------------------------------------------------------------
// Targets and posts

uint64_t MessageLoop::AddTarget(MessageTarget* target) {
  std::lock_guard lock(mutex_);
  const uint64_t id = nextTarget_++;
  targets_.emplace(id, target);
  return id;
}

void MessageLoop::RemoveTarget(uint64_t id) {
  {
    std::lock_guard lock(mutex_);
    targets_.erase(id);
    std::erase_if(queue_, [id](const Item& item) { return item.target == id; });
  }
  std::erase_if(timers_, [id](const Timer& timer) { return timer.target == id; });
}

bool MessageLoop::IsTargetAlive(uint64_t target) const {
  std::lock_guard lock(mutex_);
  return !closed_ && targets_.count(target) != 0;
}

bool MessageLoop::Post(uint64_t target, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  // The owner is not waiting while it posts, and it looks at the queue before it
  // waits again, so only posts from other threads need to wake it.
  const bool fromOwner = IsOwnerThread();
  bool write = false;
  {
    std::lock_guard lock(mutex_);
    if (closed_ || targets_.count(target) == 0) return false;
    queue_.push_back(Item{target, nextSeq_++, message, wparam, lparam});
    if (!fromOwner && !wakeSignalled_) write = wakeSignalled_ = true;
  }
  if (write) WriteWake();
  return true;
}

bool MessageLoop::DeliverPosted(uint64_t seqLimit, int* ran) {
  Item item;
  MessageTarget* target = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty() || queue_.front().seq > seqLimit) return false;
    item = queue_.front();
    queue_.pop_front();
    // Targets are removed only on this thread, so the pointer stays good for the call.
    const auto it = targets_.find(item.target);
    if (it != targets_.end()) target = it->second;
  }
  if (target != nullptr) {
    target->OnMessage(item.message, item.wparam, item.lparam);
    ++*ran;
  }
  return true;
}

// ---------------------------------------------------------------------------------
// Timers

void MessageLoop::StartTimer(uint64_t target, uint32_t id, uint64_t periodMs) {
  const uint64_t due = NowMs() + periodMs;
  for (Timer& timer : timers_) {
    if (timer.target == target && timer.id == id) {
      timer.periodMs = periodMs;
      timer.dueMs = due;
      return;
    }
  }
  timers_.push_back(Timer{target, id, periodMs, due, nextTimerOrder_++});
}

bool MessageLoop::StopTimer(uint64_t target, uint32_t id) {
  return std::erase_if(timers_, [&](const Timer& t) { return t.target == target && t.id == id; }) != 0;
}

bool MessageLoop::HasTimer(uint64_t target, uint32_t id) const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const Timer& t) { return t.target == target && t.id == id; });
}

bool MessageLoop::NextTimerDue(uint64_t* dueMs) const {
  if (timers_.empty()) return false;
  uint64_t due = UINT64_MAX;
  for (const Timer& timer : timers_) due = std::min(due, timer.dueMs);
  *dueMs = due;
  return true;
}

bool MessageLoop::DeliverTimer(uint64_t nowMs, int* ran) {
  Timer* next = nullptr;
  for (Timer& timer : timers_) {
    if (timer.dueMs > nowMs) continue;
    if (next == nullptr || timer.dueMs < next->dueMs ||
        (timer.dueMs == next->dueMs && timer.order < next->order))
      next = &timer;
  }
  if (next == nullptr) return false;
  // One tick however far behind the timer is; then it keeps its period.
  next->dueMs += next->periodMs;
  if (next->dueMs <= nowMs) next->dueMs = nowMs + next->periodMs;
  const uint64_t targetId = next->target;
  const uint32_t id = next->id;
  MessageTarget* target = nullptr;
  {
    std::lock_guard lock(mutex_);
    const auto it = targets_.find(targetId);
    if (it != targets_.end()) target = it->second;
  }
  if (target != nullptr) {
    target->OnTimer(id);
    ++*ran;
  }
  return true;
}

// ---------------------------------------------------------------------------------
// File descriptors and waiting

bool MessageLoop::RegisterFd(int fd, short events, IFdWatcher* watcher) {
  if (!IsOwnerThread() || fd < 0 || watcher == nullptr) return false;
  for (const Watch& w : watches_)
    if (w.fd == fd) return false;
  watches_.push_back(Watch{fd, events, watcher});
  return true;
}

bool MessageLoop::UnregisterFd(int fd) {
  if (!IsOwnerThread()) return false;
  return std::erase_if(watches_, [fd](const Watch& w) { return w.fd == fd; }) != 0;
}

int MessageLoop::WaitAndDeliverFds(int64_t timeoutMs, const ModalRun* run) {
  ClearWake();
  // Look again after clearing: an End or quit request that came since the caller looked
  // may have found the wake already signalled and written nothing.
  {
    std::lock_guard lock(mutex_);
    if (!queue_.empty() || closed_) timeoutMs = 0;
  }
  if (QuitRequested() || (run != nullptr && run->Ended())) timeoutMs = 0;
  // On the stack for the usual few descriptors: an idle loop allocates nothing.
  constexpr size_t kInlineFds = 8;
  pollfd inlineFds[kInlineFds];
  std::vector<pollfd> manyFds;
  const size_t count = 1 + watches_.size();
  if (count > kInlineFds) manyFds.resize(count);
  pollfd* const fds = count > kInlineFds ? manyFds.data() : inlineFds;
  fds[0] = pollfd{wakeFd_, POLLIN, 0};
  for (size_t i = 0; i < watches_.size(); ++i) {
    fds[i + 1] = pollfd{watches_[i].fd, watches_[i].events, 0};
    if (watches_[i].watcher->HasBufferedInput()) timeoutMs = 0;
  }

  int n;
  if (timeoutMs != 0 && Clock().IsSimulated()) {
    // Simulated time: nothing is ready, so jump to the deadline instead of sleeping.
    // Without a deadline only a post or a descriptor can end the wait.
    n = poll(fds, count, 0);
    if (n == 0) {
      if (timeoutMs > 0) {
        Clock().AdvanceMs(static_cast<uint64_t>(timeoutMs));
        return 0;
      }
      n = poll(fds, count, -1);
    }
  } else {
    const int timeout = timeoutMs > INT_MAX ? INT_MAX : static_cast<int>(timeoutMs);
    n = poll(fds, count, timeout);
  }
  if (n < 0) return 0;  // interrupted by a signal: the caller looks again
  if (fds[0].revents != 0) wakeSeen_ = true;

  int ran = 0;
  for (size_t i = 1; i < count; ++i) {
    // An earlier watcher may have unregistered this one.
    const auto it = std::find_if(watches_.begin(), watches_.end(),
                                 [fd = fds[i].fd](const Watch& w) { return w.fd == fd; });
    if (it == watches_.end()) continue;
    IFdWatcher* watcher = it->watcher;
    if (fds[i].revents == 0 && !watcher->HasBufferedInput()) continue;
    watcher->OnFdReady(fds[i].fd, fds[i].revents);
    ++ran;
  }
  return ran;
}

// ---------------------------------------------------------------------------------
// Pumping

int MessageLoop::DeliverBufferedFds() {
  int ran = 0;
  for (size_t i = 0; i < watches_.size(); ++i) {
    // A watcher may unregister itself or others: look again each time.
    IFdWatcher* watcher = watches_[i].watcher;
    if (!watcher->HasBufferedInput()) continue;
    watcher->OnFdReady(watches_[i].fd, 0);
    ++ran;
  }
  return ran;
}

template <typename DeliverFds>
int MessageLoop::Pump(DeliverFds&& deliverFds) {
  if (!IsOwnerThread() || closed_) return 0;
  uint64_t seqLimit;
  {
    std::lock_guard lock(mutex_);
    seqLimit = nextSeq_ - 1;
  }
  const uint64_t now = NowMs();
  int ran = 0;
  while (DeliverPosted(seqLimit, &ran)) {
  }
  ran += deliverFds();
  // A tick moves its timer past now, so each timer ticks at most once here.
  while (DeliverTimer(now, &ran)) {
  }
  return ran;
}

int MessageLoop::PumpPending() {
  return Pump([this] { return WaitAndDeliverFds(0); });
}

int MessageLoop::PumpQueued() {
  return Pump([this] { return DeliverBufferedFds(); });
}

PumpExit MessageLoop::Loop(ModalRun* run, uint64_t deadlineMs) {
  if (!IsOwnerThread()) return PumpExit::Quit;
  int ran = 0;
  for (;;) {
    if (closed_ || QuitRequested()) return PumpExit::Quit;
    if (run != nullptr && run->Ended()) return PumpExit::Ended;
    const uint64_t now = NowMs();
    if (deadlineMs != kNoDeadline && now >= deadlineMs) return PumpExit::Deadline;

    if (DeliverPosted(UINT64_MAX, &ran)) continue;

    int64_t timeout = -1;
    uint64_t due;
    if (NextTimerDue(&due)) timeout = due <= now ? 0 : static_cast<int64_t>(due - now);
    if (deadlineMs != kNoDeadline) {
      const auto left = static_cast<int64_t>(deadlineMs - now);
      timeout = timeout < 0 ? left : std::min(timeout, left);
    }
    if (WaitAndDeliverFds(timeout, run) > 0) continue;
    DeliverTimer(NowMs(), &ran);
  }
}

PumpExit MessageLoop::PumpUntil(uint64_t deadlineMs) { return Loop(nullptr, deadlineMs); }

PumpExit MessageLoop::RunModal(ModalRun& run) {
  ++modalDepth_;
  const PumpExit exit = Loop(&run, kNoDeadline);
  --modalDepth_;
  return exit;
}

int MessageLoop::Run() {
  Loop(nullptr, kNoDeadline);
  std::lock_guard lock(mutex_);
  quit_.store(false, std::memory_order_release);
  return quitCode_;
}

// ---------------------------------------------------------------------------------
// Classes

int MessageLoop::AcquireClass(const std::string& name) { return ++classes_[name]; }

int MessageLoop::ReleaseClass(const std::string& name) {
  const auto it = classes_.find(name);
  if (it == classes_.end()) return 0;
  const int count = --it->second;
  if (count <= 0) classes_.erase(it);
  return std::max(count, 0);
}

int MessageLoop::ClassUseCount(const std::string& name) const {
  const auto it = classes_.find(name);
  return it == classes_.end() ? 0 : it->second;
}

// ---------------------------------------------------------------------------------
// Modal runs, handles and targets

ModalRun::ModalRun(MessageLoop& loop) : loop_(loop.shared_from_this()) {}

void ModalRun::End(int result) {
  result_.store(result, std::memory_order_release);
  ended_.store(true, std::memory_order_release);
  loop_->Wake();
}

bool TargetRef::Post(uint32_t message, uintptr_t wparam, intptr_t lparam) const {
  return loop_ != nullptr && loop_->Post(id_, message, wparam, lparam);
}

bool TargetRef::IsAlive() const { return loop_ != nullptr && loop_->IsTargetAlive(id_); }

MessageTarget::MessageTarget() : loop_(MessageLoop::CurrentShared()), id_(loop_->AddTarget(this)) {}

MessageTarget::~MessageTarget() { DetachFromLoop(); }

void MessageTarget::DetachFromLoop() {
  if (!attached_) return;
  attached_ = false;
  loop_->RemoveTarget(id_);
}

bool MessageTarget::Post(uint32_t message, uintptr_t wparam, intptr_t lparam) const {
  return loop_->Post(id_, message, wparam, lparam);
}

bool MessageTarget::SetTimer(uint32_t id, uint32_t periodMs) {
  if (!attached_ || !loop_->IsOwnerThread()) return false;
  loop_->StartTimer(id_, id, std::max<uint32_t>(periodMs, 1));
  return true;
}

bool MessageTarget::KillTimer(uint32_t id) {
  if (!attached_ || !loop_->IsOwnerThread()) return false;
  return loop_->StopTimer(id_, id);
}

bool MessageTarget::HasTimer(uint32_t id) const {
  return attached_ && loop_->IsOwnerThread() && loop_->HasTimer(id_, id);
}

}  // namespace Ufw
