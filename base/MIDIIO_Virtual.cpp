#include "base/MIDIIO_Virtual.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "base/MIDIIOCommon.h"

namespace MIDIIO_Virtual {
namespace {

class CVirtualIn;

struct Event {
  bool sysex = false;
  std::vector<uint8_t> bytes;
};

// One direction of a pair.
struct Pipe {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Event> queue;
  CVirtualIn* reader = nullptr;
  uint32_t pieceSize = 0;
  uint32_t pieceDelayMs = 0;
  uint32_t sendPaceMs = 0;
  bool stalled = false;
  bool plugged = true;
};

class CPair;

// Pairs in the order they were made; a pair leaves when unplugged or destroyed.
class Registry {
 public:
  static Registry& Get() {
    static Registry registry;
    return registry;
  }
  void Add(const std::shared_ptr<CPair>& pair) {
    std::lock_guard lock(mutex_);
    pairs_.push_back(pair);
  }
  void Remove(const CPair* pair) {
    std::lock_guard lock(mutex_);
    std::erase_if(pairs_, [&](const std::weak_ptr<CPair>& w) {
      const auto p = w.lock();
      return p == nullptr || p.get() == pair;
    });
  }
  std::vector<std::shared_ptr<CPair>> Live() {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<CPair>> live;
    for (const auto& w : pairs_)
      if (auto p = w.lock()) live.push_back(std::move(p));
    return live;
  }

 private:
  std::mutex mutex_;
  std::vector<std::weak_ptr<CPair>> pairs_;
};

class CPair : public CPortPair {
 public:
  explicit CPair(std::string name) : name_(std::move(name)) {}
  ~CPair() override { Registry::Get().Remove(this); }

  const std::string& Name() const override { return name_; }
  // The pipe that receiver's input reads.
  Pipe& Into(Side receiver) { return pipes_[receiver == Side::Peer ? 0 : 1]; }
  Pipe& From(Side sender) { return pipes_[sender == Side::Host ? 0 : 1]; }

  void SetPieceSize(Side receiver, uint32_t bytes) override {
    Pipe& p = Into(receiver);
    std::lock_guard lock(p.mutex);
    p.pieceSize = bytes;
  }
  void SetPieceDelay(Side receiver, uint32_t ms) override {
    Pipe& p = Into(receiver);
    std::lock_guard lock(p.mutex);
    p.pieceDelayMs = ms;
  }
  void SetSendPace(Side sender, uint32_t ms) override {
    Pipe& p = From(sender);
    std::lock_guard lock(p.mutex);
    p.sendPaceMs = ms;
  }
  void SetOutputStalled(Side sender, bool stalled) override {
    Pipe& p = From(sender);
    {
      std::lock_guard lock(p.mutex);
      p.stalled = stalled;
    }
    p.changed.notify_all();
  }
  void Unplug() override {
    Registry::Get().Remove(this);
    for (Pipe& p : pipes_) {
      {
        std::lock_guard lock(p.mutex);
        p.plugged = false;
        p.queue.clear();
      }
      p.changed.notify_all();
    }
  }
  bool IsPlugged() const override {
    Pipe& p = const_cast<CPair*>(this)->pipes_[0];
    std::lock_guard lock(p.mutex);
    return p.plugged;
  }

 private:
  std::string name_;
  Pipe pipes_[2];  // [0] host to peer, [1] peer to host
};

std::vector<std::string> PairNames(const std::vector<std::shared_ptr<CPair>>& pairs) {
  std::vector<std::string> names;
  for (const auto& p : pairs) names.push_back(p->Name());
  return names;
}

class CVirtualOut : public MIDIIO::CMIDIOutBase {
 public:
  explicit CVirtualOut(Side side) : CMIDIOutBase("MIDIOutVirtual"), side_(side) {}
  ~CVirtualOut() override { Close(); }

 protected:
  std::vector<std::string> PortNames() override { return PairNames(Registry::Get().Live()); }

  bool OpenPort(uint32_t index, const std::string&) override {
    const auto live = Registry::Get().Live();
    if (index >= live.size()) return false;
    std::lock_guard lock(pairMutex_);
    pair_ = live[index];
    closing_ = false;
    return true;
  }

  void ClosePort() override {
    if (!pair_) return;
    Pipe& p = pair_->From(side_);
    {
      std::lock_guard lock(p.mutex);
      closing_ = true;
    }
    p.changed.notify_all();
    std::lock_guard sending(sendMutex_);  // a send still waiting has returned
    std::lock_guard lock(pairMutex_);
    pair_.reset();
  }

  bool TransmitShort(const uint8_t* bytes, uint32_t length, uint32_t) override {
    return Push(false, bytes, length);
  }

  LongResult TransmitLong(const uint8_t* data, uint32_t length, uint32_t timeoutMs) override {
    std::lock_guard sending(sendMutex_);  // one long message in flight per port
    const auto pair = Pair();
    if (!pair) return LongResult::Refused;
    Pipe& p = pair->From(side_);
    {
      std::unique_lock lock(p.mutex);
      const bool ready = p.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                            [&] { return !p.stalled || !p.plugged || closing_; });
      if (!ready) return LongResult::TimedOut;
      if (p.sendPaceMs > 0)
        p.changed.wait_for(lock, std::chrono::milliseconds(p.sendPaceMs), [&] { return !p.plugged || closing_; });
      if (!p.plugged || closing_) return LongResult::Refused;
    }
    return Push(true, data, length) ? LongResult::Done : LongResult::Refused;
  }

 private:
  std::shared_ptr<CPair> Pair() {
    std::lock_guard lock(pairMutex_);
    return pair_;
  }

  bool Push(bool sysex, const uint8_t* data, uint32_t length) {
    const auto pair = Pair();
    if (!pair) return false;
    Pipe& p = pair->From(side_);
    {
      std::lock_guard lock(p.mutex);
      if (!p.plugged) return false;
      // Nobody listening: the bytes are gone, as on a cable.
      if (p.reader == nullptr) return true;
      p.queue.push_back(Event{sysex, std::vector<uint8_t>(data, data + length)});
    }
    p.changed.notify_all();
    return true;
  }

  const Side side_;
  std::mutex pairMutex_;
  std::shared_ptr<CPair> pair_;
  std::mutex sendMutex_;
  bool closing_ = false;  // guarded by the pipe's mutex
};

class CVirtualIn : public MIDIIO::CMIDIInBase {
 public:
  explicit CVirtualIn(Side side) : CMIDIInBase("MIDIInVirtual"), side_(side) {}
  ~CVirtualIn() override { Close(); }

 protected:
  std::vector<std::string> PortNames() override { return PairNames(Registry::Get().Live()); }

  bool OpenPort(uint32_t index, const std::string&) override {
    const auto live = Registry::Get().Live();
    if (index >= live.size()) return false;
    Pipe& p = live[index]->Into(side_);
    {
      std::lock_guard lock(p.mutex);
      if (p.reader != nullptr) return false;  // one reader per input
      p.reader = this;
      p.queue.clear();
    }
    pair_ = live[index];
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
    return true;
  }

  void ClosePort() override {
    if (!pair_) return;
    Pipe& p = pair_->Into(side_);
    {
      std::lock_guard lock(p.mutex);
      stop_ = true;
      p.reader = nullptr;
      p.queue.clear();
    }
    p.changed.notify_all();
    pool_.Wake();
    if (thread_.joinable()) thread_.join();
    pair_.reset();
  }

 private:
  void Run() {
    Pipe& p = pair_->Into(side_);
    const auto stopping = [this] { return stop_.load(); };
    for (;;) {
      Event e;
      uint32_t pieceSize = 0, delayMs = 0;
      {
        std::unique_lock lock(p.mutex);
        p.changed.wait(lock, [&] { return stop_ || !p.queue.empty(); });
        if (stop_) return;
        e = std::move(p.queue.front());
        p.queue.pop_front();
        pieceSize = p.pieceSize;
        delayMs = p.pieceDelayMs;
      }
      if (!e.sysex) {
        DeliverShort(MIDIIO::NowMicros(), e.bytes.data(), static_cast<uint32_t>(e.bytes.size()));
        continue;
      }
      const size_t piece = pieceSize == 0 ? e.bytes.size() : pieceSize;
      for (size_t at = 0; at < e.bytes.size() && !stop_; at += piece) {
        if (delayMs > 0 && PauseFor(p, delayMs)) return;
        const size_t n = std::min(piece, e.bytes.size() - at);
        DeliverSysEx(MIDIIO::NowMicros(), e.bytes.data() + at, n, true, stopping);
      }
    }
  }

  // Waits ms unless the port closes first (true).
  bool PauseFor(Pipe& p, uint32_t ms) {
    std::unique_lock lock(p.mutex);
    return p.changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stop_.load(); });
  }

  const Side side_;
  std::shared_ptr<CPair> pair_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
};

}  // namespace

std::shared_ptr<CPortPair> CreatePortPair(const std::string& name) {
  auto pair = std::make_shared<CPair>(name);
  Registry::Get().Add(pair);
  return pair;
}

IMIDIOut* CreateMIDIOut(Side side) { return new CVirtualOut(side); }
IMIDIIn* CreateMIDIIn(Side side) { return new CVirtualIn(side); }

}  // namespace MIDIIO_Virtual
