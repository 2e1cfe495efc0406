#include "base/AsyncDispatchLinux.h"

#include <atomic>

#include "base/Trace.h"

namespace AsyncDispatchLinux {

namespace {

constexpr uint32_t kCallMessage = 0x400;
constexpr const char* kClassName = "AsyncDispatch";

static_assert(sizeof(intptr_t) >= 8, "a posted call packs code and param into one word");

intptr_t PackCall(int code, int param) {
  return static_cast<intptr_t>((static_cast<uint64_t>(static_cast<uint32_t>(code)) << 32) |
                               static_cast<uint32_t>(param));
}

int CallCode(intptr_t packed) { return static_cast<int>(static_cast<uint64_t>(packed) >> 32); }
int CallParam(intptr_t packed) { return static_cast<int>(static_cast<uint32_t>(packed)); }

std::atomic<IMIDIInBufferReturn*> bufferReturn{nullptr};

}  // namespace

IMIDIInBufferReturn* SetMIDIInBufferReturn(IMIDIInBufferReturn* r) { return bufferReturn.exchange(r); }

IAsyncDispatch* CreateAsyncDispatch() { return new CAsyncDispatchLinux(); }

int DispatcherCount() { return Ufw::MessageLoop::Current().ClassUseCount(kClassName); }

CAsyncDispatchLinux::CAsyncDispatchLinux() { Loop().AcquireClass(kClassName); }

CAsyncDispatchLinux::~CAsyncDispatchLinux() {
  // Queued calls are dropped, never run; timers die with the target.
  DetachFromLoop();
  Loop().ReleaseClass(kClassName);
}

bool CAsyncDispatchLinux::OnOwnerThread(const char* operation) const {
  if (IsOwnerThread()) return true;
  // The handler table has no lock; a call from another thread is refused, not raced.
  TracePrintf("AsyncDispatch: %s called off the owner thread\n", operation);
  return false;
}

bool CAsyncDispatchLinux::RegisterHandler(IAsyncDispatchHandler* handler, int* id) {
  if (!OnOwnerThread("RegisterHandler")) return false;
  // The table is ordered, so the first gap in it is the lowest free id.
  int candidate = kFirstId;
  for (const auto& [taken, entry] : handlers_) {
    if (taken != candidate) break;
    ++candidate;
  }
  if (candidate >= kFirstId + kIdCount) return false;
  handlers_.emplace(candidate, Entry{handler, 0});
  if (id != nullptr) *id = candidate;
  return true;
}

bool CAsyncDispatchLinux::SetTimer(int id, int periodMs) {
  if (!OnOwnerThread("SetTimer")) return false;
  const auto it = handlers_.find(id);
  if (it == handlers_.end()) return false;
  if (periodMs < 1) {
    KillTimer(static_cast<uint32_t>(id));
    it->second.periodMs = 0;
  } else {
    Ufw::MessageTarget::SetTimer(static_cast<uint32_t>(id), static_cast<uint32_t>(periodMs));
    it->second.periodMs = periodMs;
  }
  return true;
}

bool CAsyncDispatchLinux::UnregisterHandler(int id) {
  if (!OnOwnerThread("UnregisterHandler")) return false;
  const auto it = handlers_.find(id);
  if (it == handlers_.end()) return false;
  if (it->second.periodMs != 0) KillTimer(static_cast<uint32_t>(id));
  IAsyncDispatchHandler* const handler = it->second.handler;
  handlers_.erase(it);
  // Queued calls hold the bare handler pointer. Once its last id is gone the handler
  // may be deleted, so its calls must not run later.
  for (const auto& [other, entry] : handlers_)
    if (entry.handler == handler) return true;
  DropPosted([handler](uint32_t message, uintptr_t wparam, intptr_t) {
    return message == kCallMessage && wparam == reinterpret_cast<uintptr_t>(handler);
  });
  return true;
}

int CAsyncDispatchLinux::PostCall(IAsyncDispatchHandler* handler, int code, int param, bool forcePost) {
  if (handler == nullptr) return 0;
  if (!forcePost && IsOwnerThread()) return handler->OnPostedCall(code, param);
  return Post(kCallMessage, reinterpret_cast<uintptr_t>(handler), PackCall(code, param)) ? 1 : 0;
}

void CAsyncDispatchLinux::PostMIDIInBuffer(MIDIInPortHandle port, MIDIInBufferHandle buffer) {
  if (Loop().IsClosed()) return;
  if (IMIDIInBufferReturn* r = bufferReturn.load()) r->ReturnMIDIInBuffer(port, buffer);
}

void CAsyncDispatchLinux::OnMessage(uint32_t message, uintptr_t wparam, intptr_t lparam) {
  if (message != kCallMessage) return;
  reinterpret_cast<IAsyncDispatchHandler*>(wparam)->OnPostedCall(CallCode(lparam), CallParam(lparam));
}

void CAsyncDispatchLinux::OnTimer(uint32_t id) {
  // A tick for an id that is no longer in the table is ignored.
  const auto it = handlers_.find(static_cast<int>(id));
  if (it != handlers_.end() && it->second.handler != nullptr) it->second.handler->OnTimer(static_cast<int>(id));
}

}  // namespace AsyncDispatchLinux
