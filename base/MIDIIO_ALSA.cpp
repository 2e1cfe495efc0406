#include "base/MIDIIO_ALSA.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/ALSAEventCodec.h"
#include "base/MIDIIOCommon.h"
#include "base/Trace.h"
#include "base/WirePacer.h"

namespace MIDIIO_ALSA {
namespace {

constexpr const char* kClientName = "Q70 Editor";

struct PortAddr {
  int client = 0;
  int port = 0;
  std::string name;
  bool hardware = false;  // the kernel's bridge to a hardware port
};

std::atomic<bool> g_toldUnavailable{false};
std::atomic<const char*> g_consoleName{kClientName};

// ALSA's own complaints go to our trace instead of the console.
void TraceAlsaError(const char* file, int line, const char* function, int err, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (err != 0)
    TracePrintf("ALSA: %s:%d (%s) %s: %s\n", file, line, function, text, snd_strerror(err));
  else
    TracePrintf("ALSA: %s:%d (%s) %s\n", file, line, function, text);
}

// Only while we call it: the handler is the whole process's, and a host has its own.
class ScopedAlsaErrorTrace {
 public:
  ScopedAlsaErrorTrace() : m_previous(snd_lib_error) { snd_lib_error_set_handler(TraceAlsaError); }
  ~ScopedAlsaErrorTrace() { snd_lib_error_set_handler(m_previous); }
  ScopedAlsaErrorTrace(const ScopedAlsaErrorTrace&) = delete;
  ScopedAlsaErrorTrace& operator=(const ScopedAlsaErrorTrace&) = delete;

 private:
  snd_lib_error_handler_t m_previous;
};

snd_seq_t* OpenSequencer(int streams, const char* prefix) {
  snd_seq_t* seq = nullptr;
  int err;
  {
    ScopedAlsaErrorTrace quiet;
    err = snd_seq_open(&seq, "default", streams, SND_SEQ_NONBLOCK);
  }
  if (err < 0) {
    TracePrintf("%s: no sequencer, %s\n", prefix, snd_strerror(err));
    if (!g_toldUnavailable.exchange(true))
      fprintf(stderr, "%s: MIDI is unavailable (no ALSA sequencer: %s); the editor works offline.\n", g_consoleName.load(),
              snd_strerror(err));
    return nullptr;
  }
  snd_seq_set_client_name(seq, kClientName);
  return seq;
}

// The ports another program offers, in (client, port) order.
std::vector<PortAddr> ListPorts(bool asInput, const char* prefix) {
  std::vector<PortAddr> ports;
  snd_seq_t* seq = OpenSequencer(SND_SEQ_OPEN_OUTPUT, prefix);
  if (seq == nullptr) return ports;
  const int self = snd_seq_client_id(seq);
  const int pid = static_cast<int>(getpid());
  snd_seq_client_info_t* client;
  snd_seq_port_info_t* port;
  snd_seq_client_info_alloca(&client);
  snd_seq_port_info_alloca(&port);
  snd_seq_client_info_set_client(client, -1);
  while (snd_seq_query_next_client(seq, client) >= 0) {
    const int c = snd_seq_client_info_get_client(client);
    if (c == SND_SEQ_CLIENT_SYSTEM || c == self) continue;
    const bool own = snd_seq_client_info_get_pid(client) == pid;
    snd_seq_port_info_set_client(port, c);
    snd_seq_port_info_set_port(port, -1);
    while (snd_seq_query_next_port(seq, port) >= 0) {
      if (!IsListedPort(snd_seq_port_info_get_capability(port), asInput, own)) continue;
      const bool hardware = snd_seq_client_info_get_type(client) == SND_SEQ_KERNEL_CLIENT &&
                            (snd_seq_port_info_get_type(port) & SND_SEQ_PORT_TYPE_HARDWARE) != 0;
      ports.push_back({c, snd_seq_port_info_get_port(port), snd_seq_port_info_get_name(port), hardware});
    }
  }
  snd_seq_close(seq);
  return ports;
}

std::vector<std::string> Names(const std::vector<PortAddr>& ports) {
  std::vector<std::string> names;
  for (const auto& p : ports) names.push_back(p.name);
  return names;
}

// Waits until fd is ready for events or wakeFd is signalled; false on time-out or wake.
bool WaitReady(snd_seq_t* seq, short events, int wakeFd, int timeoutMs) {
  std::vector<pollfd> fds(static_cast<size_t>(snd_seq_poll_descriptors_count(seq, events)) + 1);
  const int n = snd_seq_poll_descriptors(seq, fds.data(), static_cast<unsigned>(fds.size() - 1), events);
  fds.resize(static_cast<size_t>(n) + 1);
  fds[static_cast<size_t>(n)] = {wakeFd, POLLIN, 0};
  const int r = poll(fds.data(), fds.size(), timeoutMs);
  if (r <= 0 || (fds[static_cast<size_t>(n)].revents & POLLIN) != 0) return false;
  return true;
}

// Sleeps for us unless wakeFd is signalled first; false when it was.
bool SleepUnlessWoken(int wakeFd, uint64_t us) {
  pollfd fd = {wakeFd, POLLIN, 0};
  const int ms = static_cast<int>((us + 999) / 1000);
  return poll(&fd, 1, ms) == 0;
}

uint64_t SteadyMicros() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// A client of our own with one port, connected to the listed port at index (reading
// from it as an input, writing to it as an output), and a wake descriptor. *hardware
// tells whether the other end is the kernel's bridge to a hardware port.
bool OpenConnected(bool asInput, uint32_t index, const std::string& name, const char* prefix, const CEventCodec& codec,
                   snd_seq_t** seq, int* port, int* wakeFd, bool* hardware = nullptr) {
  const auto ports = ListPorts(asInput, prefix);
  if (index >= ports.size() || MIDIIO::CutPortName(ports[index].name) != name) return false;
  if (hardware) *hardware = ports[index].hardware;
  *seq = OpenSequencer(asInput ? SND_SEQ_OPEN_INPUT : SND_SEQ_OPEN_OUTPUT, prefix);
  if (*seq == nullptr) return false;
  const unsigned caps = (asInput ? SND_SEQ_PORT_CAP_WRITE : SND_SEQ_PORT_CAP_READ) | SND_SEQ_PORT_CAP_NO_EXPORT;
  int err = *port = snd_seq_create_simple_port(*seq, asInput ? "Q70 Editor In" : "Q70 Editor Out", caps,
                                               SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
  if (err >= 0)
    err = asInput ? snd_seq_connect_from(*seq, *port, ports[index].client, ports[index].port)
                  : snd_seq_connect_to(*seq, *port, ports[index].client, ports[index].port);
  *wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (err >= 0 && *wakeFd >= 0 && codec.IsValid()) return true;
  TracePrintf("%s: open(%s) failed, %s\n", prefix, name.c_str(), snd_strerror(err < 0 ? err : -errno));
  snd_seq_close(*seq);
  *seq = nullptr;
  if (*wakeFd >= 0) close(*wakeFd);
  *wakeFd = -1;
  return false;
}

class CALSAOut : public MIDIIO::CMIDIOutBase {
 public:
  CALSAOut() : CMIDIOutBase("MIDIOutALSA") {}
  ~CALSAOut() override { Close(); }

 protected:
  std::vector<std::string> PortNames() override { return Names(ListPorts(false, prefix_)); }

  bool OpenPort(uint32_t index, const std::string& name) override {
    pacer_ = CWirePacer();
    return OpenConnected(false, index, name, prefix_, codec_, &seq_, &port_, &wakeFd_, &paced_);
  }

  void ClosePort() override {
    if (wakeFd_ >= 0) {
      const uint64_t one = 1;
      [[maybe_unused]] ssize_t w = write(wakeFd_, &one, sizeof one);
    }
    std::lock_guard lock(mutex_);
    if (seq_ != nullptr) snd_seq_close(seq_);
    seq_ = nullptr;
    if (wakeFd_ >= 0) close(wakeFd_);
    wakeFd_ = -1;
  }

  bool TransmitShort(const uint8_t* bytes, uint32_t length, uint32_t timeoutMs) override {
    std::lock_guard lock(mutex_);
    snd_seq_event_t ev;
    if (seq_ == nullptr || !codec_.EncodeShort(bytes, length, &ev)) return false;
    return Output(&ev, length, timeoutMs, false) == LongResult::Done;
  }

  LongResult TransmitLong(const uint8_t* data, uint32_t length, uint32_t timeoutMs) override {
    std::lock_guard lock(mutex_);
    if (seq_ == nullptr) return LongResult::Refused;
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    snd_seq_ev_set_sysex(&ev, length, const_cast<uint8_t*>(data));
    return Output(&ev, length, timeoutMs, true);
  }

 private:
  // Sends at once to every subscriber; a full sequencer is waited for up to timeoutMs.
  // Towards a hardware port the bytes go no faster than the wire takes them, and a long
  // piece counts as sent once it can have left.
  LongResult Output(snd_seq_event_t* ev, uint32_t bytes, uint32_t timeoutMs, bool waitUntilLeft) {
    snd_seq_ev_set_source(ev, port_);
    snd_seq_ev_set_subs(ev);
    snd_seq_ev_set_direct(ev);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    if (paced_) {
      const uint64_t wait = pacer_.WaitBefore(SteadyMicros(), bytes);
      if (wait > uint64_t{timeoutMs} * 1000) return LongResult::TimedOut;
      if (wait > 0 && !SleepUnlessWoken(wakeFd_, wait)) return LongResult::TimedOut;
    }
    for (;;) {
      const int r = snd_seq_event_output_direct(seq_, ev);
      if (r >= 0) {
        if (paced_) {
          const uint64_t now = SteadyMicros();
          const uint64_t left = pacer_.Written(now, bytes);
          if (waitUntilLeft && left > now) SleepUnlessWoken(wakeFd_, left - now);
        }
        return LongResult::Done;
      }
      if (r != -EAGAIN) {
        TracePrintf("%s: send failed, %s\n", prefix_, snd_strerror(r));
        return LongResult::Refused;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !WaitReady(seq_, POLLOUT, wakeFd_, static_cast<int>(left.count())))
        return LongResult::TimedOut;
    }
  }

  std::mutex mutex_;  // one sender at a time; close waits for it
  snd_seq_t* seq_ = nullptr;
  int port_ = -1;
  int wakeFd_ = -1;
  bool paced_ = false;
  CWirePacer pacer_;
  CEventCodec codec_;
};

class CALSAIn : public MIDIIO::CMIDIInBase {
 public:
  CALSAIn() : CMIDIInBase("MIDIInALSA") {}
  ~CALSAIn() override { Close(); }

 protected:
  std::vector<std::string> PortNames() override { return Names(ListPorts(true, prefix_)); }

  bool OpenPort(uint32_t index, const std::string& name) override {
    if (!OpenConnected(true, index, name, prefix_, codec_, &seq_, &port_, &wakeFd_)) return false;
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
    return true;
  }

  void ClosePort() override {
    stop_ = true;
    if (wakeFd_ >= 0) {
      const uint64_t one = 1;
      [[maybe_unused]] ssize_t w = write(wakeFd_, &one, sizeof one);
    }
    if (thread_.joinable()) thread_.join();
    Release();
  }

 private:
  void Release() {
    if (seq_ != nullptr) snd_seq_close(seq_);
    seq_ = nullptr;
    if (wakeFd_ >= 0) close(wakeFd_);
    wakeFd_ = -1;
  }

  // The input thread: every event as it arrives, System Exclusive fragments handed on
  // one by one so that progress and the inactivity time-out see them.
  void Run() {
    while (!stop_) {
      if (!WaitReady(seq_, POLLIN, wakeFd_, -1)) {
        if (stop_) return;
        continue;
      }
      for (;;) {
        snd_seq_event_t* ev = nullptr;
        const int r = snd_seq_event_input(seq_, &ev);
        if (r == -ENOSPC) {
          TracePrintf("%s: input overrun\n", prefix_);
          continue;
        }
        if (r < 0 || ev == nullptr) break;
        const InputAction a = codec_.Classify(ev);
        if (a.kind == InputAction::Short) DeliverShort(MIDIIO::NowMicros(), a.bytes, a.length);
        if (a.kind == InputAction::SysEx) DeliverSysEx(MIDIIO::NowMicros(), a.data, a.length, true, nullptr);
      }
    }
  }

  snd_seq_t* seq_ = nullptr;
  int port_ = -1;
  int wakeFd_ = -1;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  CEventCodec codec_;
};

}  // namespace

IMIDIOut* CreateMIDIOut() { return new CALSAOut(); }
IMIDIIn* CreateMIDIIn() { return new CALSAIn(); }

void SetConsoleName(const char* name) { g_consoleName = name; }

void ForgetUnavailableNotice() { g_toldUnavailable = false; }

}  // namespace MIDIIO_ALSA
