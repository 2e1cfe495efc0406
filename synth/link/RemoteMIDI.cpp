#include "synth/link/RemoteMIDI.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "synth/image/SynthMode.h"
#include "synth/link/MIDIOut.h"
#include "synth/link/SxReceiver.h"
#include "synth/link/SysExMessages.h"
#include "base/AsyncDispatchLinux.h"
#include "base/AutoResetEvent.h"
#include "base/Clock.h"
#include "base/MIDIIOCommon.h"
#include "base/MIDIIO_ALSA.h"
#include "base/Thread.h"
#include "base/Trace.h"

namespace Q27Q0 {
namespace {

constexpr uint32_t kInBufferCount = 128, kInBufferSize = 2048;
constexpr uint32_t kOutBufferCount = 4, kOutBufferSize = 1024, kQueueCapacity = 1024;
constexpr uint32_t kPiece = 1024;
constexpr int kPostLargeDump = 1;

class CRemoteMIDIImpl final : public IRemoteMIDI,
                              public IAsyncDispatchHandler,
                              public IMIDIInCallback,
                              private ISxSessionMatcher {
 public:
  CRemoteMIDIImpl(int model, const LinkOptions& options)
      : model_(model),
        options_(options),
        dispatcher_(AsyncDispatchLinux::CreateAsyncDispatch()),
        session_(model, options.createProgressUI ? options.createProgressUI() : CreateAsyncProgressUI(),
                 options.timing),
        receiver_(model, this, this) {
    if (!options_.createOut) options_.createOut = [] { return MIDIIO_ALSA::CreateMIDIOut(); };
    if (!options_.createIn) options_.createIn = [] { return MIDIIO_ALSA::CreateMIDIIn(); };
    dispatcher_->RegisterHandler(this, &handlerId_);
  }

  ~CRemoteMIDIImpl() override {
    Disconnect();
    dispatcher_->UnregisterHandler(handlerId_);
  }

  // ---- progress ----

  bool OpenProgress() override {
    if (!session_.OpenDialog()) return false;
    if (connected_) {
      {
        std::lock_guard lock(outLock_);
        if (out_) {
          out_->Flush();
          out_->Wake();
        }
      }
      const uint8_t allSoundOff[] = {static_cast<uint8_t>(0xB0 | Channel()), 120, 0};
      SendShortMessage(MIDIIO::NowMicros(), allSoundOff, 3);
    }
    return true;
  }
  bool CloseProgress() override {
    session_.CloseDialog();
    return true;
  }
  bool IsProgressOpen() override { return session_.IsDialogOpen(); }
  bool IsCancelled() override { return session_.IsCancelled(); }
  uint32_t GetCancelCount() override { return session_.CancelCount(); }
  bool SetProgressRange(const char* text, uint32_t range, uint32_t scale, uint32_t offset) override {
    return session_.SetProgressRange(text, range, scale, offset);
  }
  void SetProgress(uint32_t total, uint32_t done, const char* text) override { session_.SetProgress(total, done, text); }

  RemoteResult Pause(uint32_t ms) override {
    const bool dialog = session_.IsDialogOpen();
    const RemoteResult begun = session_.Begin(nullptr, dialog ? uint32_t{SX_RXPROGRESS} : 0u);
    if (begun < 0) return begun;
    session_.Wait(static_cast<uint32_t>(static_cast<uint64_t>(ms) * options_.timing.pauseScalePercent / 100), dialog);
    session_.Release(QS_OK);
    return QS_OK;
  }

  // ---- connection ----

  bool ConnectToPorts(IRemoteMIDICallback* receiver, bool standalone, const std::string& inName,
                      const std::string& outName) override {
    if (inName.empty() || outName.empty()) return false;
    Prepare(receiver, standalone);
    const bool opened = session_.OpenDialog();
    std::unique_ptr<IMIDIIn> in;
    std::unique_ptr<CMIDIOut> out;
    for (const auto& desc : inPorts_) {
      if (desc.name != inName) continue;
      in = OpenInput(desc);
      break;
    }
    for (const auto& desc : outPorts_) {
      if (desc.name != outName) continue;
      out = OpenOutput(desc);
      break;
    }
    bool found = false;
    if (in && out) {
      currentIn_ = in.get();
      {
        std::lock_guard lock(outLock_);
        out_ = std::move(out);
        in_ = std::move(in);
      }
      found = Identify(outName, inName, 1, 0);
      if (found) StoreDescriptors(inName, outName);
    }
    if (opened) session_.CloseDialog();
    return Finish(found);
  }

  bool SearchPorts(IRemoteMIDICallback* receiver, bool standalone) override {
    Prepare(receiver, standalone);
    const bool opened = session_.OpenDialog();
    std::vector<std::unique_ptr<IMIDIIn>> inputs;
    std::vector<std::string> inputNames;
    for (const auto& desc : inPorts_) {
      if (auto in = OpenInput(desc)) {
        inputs.push_back(std::move(in));
        inputNames.push_back(desc.name);
      }
    }
    const uint32_t total = static_cast<uint32_t>(outPorts_.size() * inputs.size());
    session_.SetProgressRange("Searching...", total, total, 0);
    bool found = false;
    uint32_t count = 0;
    for (size_t o = 0; o < outPorts_.size() && !found && !session_.IsCancelled(); ++o) {
      auto out = OpenOutput(outPorts_[o]);
      if (!out) {
        count += static_cast<uint32_t>(inputs.size());
        continue;
      }
      {
        std::lock_guard lock(outLock_);
        out_ = std::move(out);
      }
      for (size_t i = 0; i < inputs.size() && !found && !session_.IsCancelled(); ++i, ++count) {
        currentIn_ = inputs[i].get();
        found = Identify(outPorts_[o].name, inputNames[i], total, count);
        if (found) {
          std::lock_guard lock(outLock_);
          in_ = std::move(inputs[i]);
          inputs.erase(inputs.begin() + static_cast<long>(i));
          StoreDescriptors(inputNames[i], outPorts_[o].name);
        }
      }
      if (!found) {
        currentIn_ = nullptr;
        std::unique_ptr<CMIDIOut> closing;
        {
          std::lock_guard lock(outLock_);
          closing = std::move(out_);
        }
      }
    }
    if (!found) currentIn_ = nullptr;
    inputs.clear();  // every input that did not answer closes
    if (opened) session_.CloseDialog();
    return Finish(found);
  }

  void Disconnect() override {
    // The transmit thread first: its piece in flight is bounded by the port's time-out.
    session_.End(QE_FAIL);
    if (txThread_.Joinable()) {
      txRunning_ = false;
      txWake_.Set();
      txThread_.Join();
    }
    currentIn_ = nullptr;
    std::unique_ptr<IMIDIIn> in;
    std::unique_ptr<CMIDIOut> out;
    {
      std::lock_guard lock(outLock_);
      in = std::move(in_);
      out = std::move(out_);
    }
    in.reset();   // no input callback runs after this
    out.reset();  // what was already due goes out, then the port closes
    connected_ = false;
    session_.SetStandalone(false);
    receiver_.Reset();
    receiver_.ReserveBuffers(false);
    receiver_.SetCallback(nullptr);
    receiver_.UpdateState([](LinkState& s) { s = LinkState(); });
    inDesc_ = outDesc_ = MIDIPortDesc();
  }

  bool GetConnectionInfo(MIDIPortDesc* out, MIDIPortDesc* in, IdentityRecord* identity, ModeData* mode) override {
    const LinkState s = receiver_.State();
    if (out) *out = outDesc_;
    if (in) *in = inDesc_;
    if (identity) *identity = s.identity;
    if (mode) *mode = s.modeData;
    return connected_;
  }
  uint8_t GetMode() override { return receiver_.State().mode; }
  void GetCurNumber(uint8_t out[2]) override {
    const LinkState s = receiver_.State();
    const uint8_t* n = s.mode == kModeCombiPlay ? s.combi : s.mode == kModeProgramPlay ? s.program : s.mode == kModeMulti ? s.multi : nullptr;
    out[0] = n ? n[0] : 0;
    out[1] = n ? n[1] : 0;
  }
  uint8_t GetGlobalChannel() override { return Channel(); }
  bool GetBankMap() override { return receiver_.State().bankMapGM; }
  const ModeData* GetModeData() override {
    modeData_ = receiver_.State().modeData;
    return &modeData_;
  }

  // ---- short messages ----

  RemoteResult SendShortMessage(uint64_t timeUs, const uint8_t* bytes, uint32_t length) override {
    std::lock_guard lock(outLock_);
    if (!connected_ || !out_) return QE_FAIL;
    return out_->Send(timeUs, bytes, length);
  }

  RemoteResult SendProgramChange(int bank, int number) override {
    TracePrintf("RemoteMIDI: SendProgramChange(%u,%u)\n", static_cast<unsigned>(bank), static_cast<unsigned>(number));
    if (!connected_ || number < 0 || number > 127) return QE_FAIL;
    const LinkState s = receiver_.State();
    const uint8_t g = s.globalChannel;
    const uint64_t now = MIDIIO::NowMicros();
    if (s.mode == kModeMulti) {
      const uint8_t song[] = {0xF3, static_cast<uint8_t>(number)};
      const RemoteResult r = SendShortMessage(now, song, 2);
      if (r >= 0) receiver_.UpdateState([&](LinkState& st) { st.multi[0] = 0, st.multi[1] = song[1]; });
      return r;
    }
    if (s.mode > kModeProgramEdit) return QE_FAIL;
    const int userBanks = static_cast<int>(ProgramBankCount(model_));
    uint8_t msb = 0, lsb = 0;
    if (bank >= 0 && bank < userBanks) msb = s.bankMapGM ? 63 : 0, lsb = static_cast<uint8_t>(bank);
    else if (bank == userBanks) msb = 121;
    else if (bank == userBanks + 1) msb = 120;
    const uint8_t messages[3][3] = {{static_cast<uint8_t>(0xB0 | g), 0, msb},
                                    {static_cast<uint8_t>(0xB0 | g), 32, lsb},
                                    {static_cast<uint8_t>(0xC0 | g), static_cast<uint8_t>(number), 0}};
    for (int i = 0; i < 3; ++i) {
      const RemoteResult r = SendShortMessage(now, messages[i], i == 2 ? 2 : 3);
      if (r < 0) return r;
    }
    receiver_.UpdateState([&](LinkState& st) {
      uint8_t* current = st.mode == kModeCombiPlay ? st.combi : st.mode == kModeProgramPlay ? st.program : nullptr;
      if (current) current[0] = static_cast<uint8_t>(bank), current[1] = static_cast<uint8_t>(number);
    });
    return QS_OK;
  }

  // ---- requests ----

  RemoteResult RequestModeAndState() override {
    if (session_.IsActive() || receiver_.IsAssembling(options_.timing.progressWaitMs)) return QE_BUSY;
    return Run(Builder().ModeRequest());
  }
  RemoteResult RequestCurProgDump() override { return Run(Builder().CurrentDumpRequest(CURPROGDUMPREQUEST)); }
  RemoteResult RequestProgDump(int bank, int number) override { return Run(Builder().ProgDumpRequest(bank, number)); }
  RemoteResult RequestCurCombiDump() override { return Run(Builder().CurrentDumpRequest(CURCOMBIDUMPREQUEST)); }
  RemoteResult RequestCombiDump(int bank, int number) override { return Run(Builder().CombiDumpRequest(bank, number)); }
  RemoteResult RequestCurMultiDump() override { return Run(Builder().CurrentDumpRequest(CURMULTIDUMPREQUEST)); }
  RemoteResult RequestMultiDump(int number) override { return Run(Builder().MultiDumpRequest(number)); }
  RemoteResult RequestGlobalDump() override { return Run(Builder().CurrentDumpRequest(GLOBALDUMPREQUEST)); }
  RemoteResult RequestDrumkitDump(int kit) override { return Run(Builder().DrumkitDumpRequest(kit)); }
  RemoteResult RequestArpPatternDump(int pattern) override { return Run(Builder().ArpPatternDumpRequest(pattern)); }
  RemoteResult RequestExtControlDump(int set) override { return Run(Builder().ExtControlDumpRequest(set)); }
  RemoteResult RequestAllDump() override { return Run(Builder().AllDumpRequest()); }
  RemoteResult RequestProgWrite(int bank, int number) override {
    return Run(Builder().WriteRequest(PROGWRITEREQUEST, bank, number));
  }
  RemoteResult RequestCombiWrite(int bank, int number) override {
    return Run(Builder().WriteRequest(COMBIWRITEREQUEST, bank, number));
  }
  RemoteResult RequestMultiWrite(int number) override { return Run(Builder().WriteRequest(MULTIWRITEREQUEST, 0, number)); }

  // ---- dumps ----

  RemoteResult SendCurProgDump(const uint8_t* data, uint32_t size) override {
    TracePrintf("Send: Current Prog Dump\n");
    return Run(Builder().CurrentDump(CURPROGDUMP, data, size));
  }
  RemoteResult SendProgDump(int bank, int number, const uint8_t* data, uint32_t size) override {
    TracePrintf("Send: Prog Dump, %d:%d\n", bank, number);
    return Run(Builder().ProgDump(bank, number, data, size));
  }
  RemoteResult SendCurCombiDump(const uint8_t* data, uint32_t size) override {
    TracePrintf("Send: Current Combi Dump\n");
    return Run(Builder().CurrentDump(CURCOMBIDUMP, data, size));
  }
  RemoteResult SendCombiDump(int bank, int number, const uint8_t* data, uint32_t size) override {
    TracePrintf("Send: Combi Dump, %d:%d\n", bank, number);
    return Run(Builder().CombiDump(bank, number, data, size));
  }
  RemoteResult SendCurMultiDump(const uint8_t* data, uint32_t size) override {
    TracePrintf("Send: Current Multi Dump\n");
    return Run(Builder().CurrentDump(CURMULTIDUMP, data, size));
  }
  RemoteResult SendMultiDump(int number, const uint8_t* data, uint32_t size) override {
    TracePrintf("Send: Multi Dump, %d\n", number);
    return Run(Builder().MultiDump(number, data, size));
  }
  RemoteResult SendGlobalDump(const uint8_t* data, uint32_t size) override {
    TracePrintf("Send: Global Dump\n");
    return Run(Builder().CurrentDump(GLOBALDUMP, data, size));
  }
  RemoteResult SendDrumkitDump(int kit, const uint8_t* data, uint32_t size) override {
    TracePrintf("Send: Drumkit Dump, %d\n", kit);
    return Run(Builder().DrumkitDump(kit, data, size));
  }
  RemoteResult SendArpPatternDump(int pattern, const uint8_t* data, uint32_t size) override {
    TracePrintf("Send: ArpPattern Dump, %d\n", pattern);
    return Run(Builder().ArpPatternDump(pattern, data, size));
  }
  RemoteResult SendExtControlDump(int set, const uint8_t* data, uint32_t size) override {
    TracePrintf("Send: ExtControl Dump, %d\n", set);
    return Run(Builder().ExtControlDump(set, data, size));
  }
  RemoteResult SendAllDump(const uint8_t* data, uint32_t size) override {
    TracePrintf("Send: All Dump\n");
    return Run(Builder().AllDump(data, size));
  }

  // ---- changes ----

  RemoteResult SendMasterVolume(int volume) override { return Run(Builder().MasterVolume(volume)); }
  RemoteResult SendModeChange(int mode) override {
    // The link takes the new mode at once, whatever the instrument answers.
    receiver_.UpdateState([&](LinkState& s) { s.mode = static_cast<uint8_t>(mode); });
    TracePrintf("Send: Mode Change, %s\n", ModeName(mode).c_str());
    // The link has taken the mode already, so the instrument must follow even after a
    // Cancel: refused, the two would stay apart and later edits reach the wrong mode.
    SxRequest request = Builder().ModeChange(mode);
    request.evenAfterCancel = true;
    return Run(request);
  }
  RemoteResult SendParameterChange(int sectionCode, int id, int value) override {
    return Run(Builder().ParameterChange(sectionCode, id, value));
  }
  RemoteResult SendDrumkitParameterChange(int kit, int key, int parameter, int value) override {
    return Run(Builder().DrumkitParameterChange(kit, key, parameter, value));
  }
  RemoteResult SendArppatParameterChange(int pattern, int parameter, int index, int value) override {
    return Run(Builder().ArppatParameterChange(pattern, parameter, index, value));
  }
  RemoteResult SendExtControlParameterChange(int set, int parameter, int value) override {
    return Run(Builder().ExtControlParameterChange(set, parameter, value));
  }

  const std::vector<MIDIPortDesc>& GetMIDIInPorts() override { return inPorts_; }
  const std::vector<MIDIPortDesc>& GetMIDIOutPorts() override { return outPorts_; }

  // ---- IAsyncDispatchHandler: a large dump nobody asked for (window thread) ----

  void OnTimer(int) override {}
  int OnPostedCall(int code, int) override {
    if (code != kPostLargeDump || !connected_ || session_.IsActive() || session_.IsDialogOpen()) return 0;
    SxRequest incoming;
    incoming.flags = SX_WAIT | SX_RXPROGRESS;
    RemoteResult begun = QE_FAIL;
    // Begun under the assembler lock, and only while that same message still arrives:
    // a dump that already ended must not leave a session waiting for it.
    receiver_.WhileAssembling(largeSerial_.load(), [&](const uint8_t* header, size_t length, uint32_t expected) {
      incoming.replyPattern.assign(header, header + length);
      incoming.errorPattern = incoming.replyPattern;
      incoming.expectedSize = expected;
      begun = session_.Begin(&incoming, incoming.flags);
    });
    if (begun < 0) return 0;
    const RemoteResult r = session_.Wait(options_.timing.progressWaitMs, true);
    if (r < 0) TracePrintf("RemoteMIDI: SX session failed\n");
    session_.Release(r);
    return 0;
  }

  // ---- IMIDIInCallback (input thread) ----

  void OnShortData(IMIDIIn* port, uint64_t timeUs, const uint8_t* bytes, uint32_t length) override {
    if (port == currentIn_.load()) receiver_.OnShortData(timeUs, bytes, length);
  }
  void OnLongData(IMIDIIn* port, uint64_t, const uint8_t* data, uint32_t count) override {
    if (port == currentIn_.load()) receiver_.OnLongData(data, count);
  }
  void OnBufferDone(IMIDIIn* port, MIDIInBuffer* buffer) override {
    dispatcher_->PostMIDIInBuffer(MIDIIO::PortHandle(port), buffer);
  }

 private:
  // ---- ISxSessionMatcher (input thread) ----
  bool IdentityWanted() override { return session_.IsIdentitySession(); }
  void OnReplyProgress(const uint8_t* header, size_t length, uint32_t received) override {
    session_.OnReplyProgress(header, length, received);
  }
  void OnReplyComplete(const uint8_t* header, size_t length, RemoteResult result) override {
    session_.OnReplyComplete(header, length, result);
  }
  bool SessionOrDialogActive() override { return session_.IsActive() || session_.IsDialogOpen(); }
  void OnLargeDumpStarted(uint64_t serial) override {
    largeSerial_ = serial;
    dispatcher_->PostCall(this, kPostLargeDump, 0, true);
  }

  uint8_t Channel() { return receiver_.State().globalChannel; }
  CSysExBuilder Builder() { return CSysExBuilder(Channel(), model_); }

  RemoteResult Run(const std::optional<SxRequest>& request, uint32_t timeoutMs = 0) {
    if (!request) return QE_FAIL;  // an argument the instrument does not have
    return Run(*request, timeoutMs);
  }

  RemoteResult Run(const SxRequest& request, uint32_t timeoutMs = 0) {
    if (!connected_) return QE_FAIL;
    const bool progress = (request.flags & (SX_TXPROGRESS | SX_RXPROGRESS)) != 0;
    if (timeoutMs == 0) timeoutMs = progress ? options_.timing.progressWaitMs : options_.timing.replyWaitMs;
    // Without a dialog the window thread waits for the call: a port that takes nothing
    // must not hold it past the call's own wait, so the transfer gives up when that ends.
    const uint64_t deadline = progress ? 0 : Ufw::ProcessClock().NowMs() + timeoutMs;
    const RemoteResult begun = session_.Begin(&request, request.flags, deadline);
    if (begun < 0) return begun;
    if (request.flags & SX_SEND) txWake_.Set();
    RemoteResult r = session_.Wait(timeoutMs, progress);
    if (r < 0) {
      TracePrintf("RemoteMIDI: SX session failed\n");
      if (session_.IsCancelled()) receiver_.Discard();
    }
    return session_.Release(r);
  }

  // The transmit thread: one session's message at a time, in 1024-byte pieces, with the
  // data packed on the fly behind the header.
  void TransmitLoop() {
    while (txRunning_) {
      txWake_.Wait();
      if (!txRunning_) break;
      SxTransfer t;
      if (!session_.TakeTransfer(&t)) continue;
      session_.TransferFinished(Transmit(t));
    }
  }

  RemoteResult Transmit(const SxTransfer& t) {
    CMIDIOut* out = nullptr;
    {
      std::lock_guard lock(outLock_);
      out = out_.get();
    }
    if (out == nullptr) return QE_FAIL;
    RemoteResult r = QS_OK;
    {
      CUfwAutoLock hold(out->OutputMutex());
      // Short messages sent before this one (a program change before the dump of its
      // edit buffer) reach the instrument first, within the call's own wait.
      out->SendDue(t.deadlineMs);
      // How long the next piece may wait for the port.
      const auto pieceWait = [&]() -> uint32_t {
        const uint32_t limit = options_.timing.sendLongTimeoutMs;
        if (t.deadlineMs == 0) return limit;
        const uint64_t now = Ufw::ProcessClock().NowMs();
        return now >= t.deadlineMs ? 0 : static_cast<uint32_t>(std::min<uint64_t>(limit, t.deadlineMs - now));
      };
      const uint8_t f7 = 0xF7;
      // A message cut short on a port that did not drain is closed before the next one.
      if (closeOwed_ && out->Port()->SendLong(&f7, 1, pieceWait())) closeOwed_ = false;
      if (closeOwed_) r = QE_FAIL;
      uint8_t piece[kPiece];
      size_t fill = 0;
      uint32_t sent = 0;
      bool portFailed = closeOwed_;
      const auto flush = [&]() -> RemoteResult {
        if (fill == 0) return QS_OK;
        const RemoteResult check = session_.TransferCheck();
        if (check < 0) return check;
        if (!out->Port()->SendLong(piece, static_cast<uint32_t>(fill), pieceWait())) {
          portFailed = true;
          return QE_FAIL;
        }
        sent += static_cast<uint32_t>(fill);
        fill = 0;
        session_.ReportTransmitted(sent, t.transmitTotal, t.txProgress);
        return QS_OK;
      };
      for (size_t at = 0; at < t.message.size() && r >= 0;) {
        const size_t n = std::min(kPiece - fill, t.message.size() - at);
        memcpy(piece + fill, t.message.data() + at, n);
        fill += n;
        at += n;
        if (fill == kPiece) r = flush();
      }
      if (t.payload != nullptr && r >= 0) {
        C7BitPackStream packer(t.payload, t.payloadLength);
        while (!packer.Done() && r >= 0) {
          fill += packer.Read(piece + fill, kPiece - fill);
          if (fill == kPiece) r = flush();
        }
        if (r >= 0 && fill == kPiece) r = flush();
        if (r >= 0) piece[fill++] = 0xF7;
      }
      if (r >= 0) r = flush();
      if (r != QS_OK && !closeOwed_) {
        // The instrument's receiver must not stay inside a message. A port that just
        // failed is not waited for a second time: the F7 is owed to the next transfer.
        closeOwed_ = !out->Port()->SendLong(&f7, 1, portFailed ? 0 : pieceWait());
      }
    }
    out->Wake();
    return r;
  }

  void Prepare(IRemoteMIDICallback* receiver, bool standalone) {
    Disconnect();
    receiver_.SetCallback(receiver);
    receiver_.ReserveBuffers(true);
    closeOwed_ = false;
    session_.SetStandalone(standalone);
    txRunning_ = true;
    txThread_.Start([this] { TransmitLoop(); }, Ufw::ThreadPriority::TimeCritical, "SysEx transmit");
    connected_ = true;
    std::unique_ptr<IMIDIOut> out(options_.createOut());
    std::unique_ptr<IMIDIIn> in(options_.createIn());
    out->EnumPorts(outPorts_);
    in->EnumPorts(inPorts_);
  }

  std::unique_ptr<IMIDIIn> OpenInput(const MIDIPortDesc& desc) {
    std::unique_ptr<IMIDIIn> in(options_.createIn());
    if (!in->Open(desc, this, kInBufferCount, kInBufferSize)) return nullptr;
    return in;
  }

  std::unique_ptr<CMIDIOut> OpenOutput(const MIDIPortDesc& desc) {
    auto out = std::make_unique<CMIDIOut>(options_.createOut());
    if (!out->Open(desc, kOutBufferCount, kOutBufferSize, kQueueCapacity)) return nullptr;
    return out;
  }

  // The identity request on the current pair; found when the model we look for answers.
  bool Identify(const std::string& outName, const std::string& inName, uint32_t total, uint32_t done) {
    const std::string text = "\"" + outName + "\" -> \"" + inName + "\"";
    if (total == 1) session_.SetProgressRange("Searching...", 1, 1, 0);
    TracePrintf("%s\n", text.c_str());
    session_.SetProgress(total, done, text.c_str());
    if (Pause(50) < 0) return false;
    receiver_.UpdateState([](LinkState& s) { s.identity = IdentityRecord(); });
    const RemoteResult r = Run(CSysExBuilder::IdentityRequest(), options_.timing.identityWaitMs);
    return r == QS_OK && receiver_.State().identity.MemberCode() == model_;
  }

  void StoreDescriptors(const std::string& inName, const std::string& outName) {
    for (const auto& d : inPorts_)
      if (d.name == inName) {
        inDesc_ = d;
        break;
      }
    for (const auto& d : outPorts_)
      if (d.name == outName) {
        outDesc_ = d;
        break;
      }
    const LinkState s = receiver_.State();
    TracePrintf("RemoteMIDI: Device Inquiry\n");
    TracePrintf("  globalchannel=%u\n", unsigned(s.globalChannel));
    TracePrintf("  membercode=%u\n", unsigned(s.identity.MemberCode()));
  }

  bool Finish(bool found) {
    if (!found) {
      Disconnect();
      return false;
    }
    if (RequestModeAndState() < 0) {
      Disconnect();
      return false;
    }
    const ModeData m = receiver_.State().modeData;
    TracePrintf("RemoteMIDI: Mode And State\n");
    TracePrintf("  mode=%s\n", ModeName(m.Mode()).c_str());
    TracePrintf("  localcontrol=%s\n", m.LocalControl() ? "on" : "off");
    TracePrintf("  bankmap=%s\n", m.BankMapGM() ? "GM" : "ZOLT");
    TracePrintf("  poweronmode=%s\n", m.PowerOnMemorize() ? "Memorize" : "Reset");
    TracePrintf("  protect=%s\n", m.Protected() ? "on" : "off");
    return true;
  }

  const int model_;
  LinkOptions options_;
  std::unique_ptr<IAsyncDispatch> dispatcher_;
  int handlerId_ = 0;
  CSxSession session_;
  CSxReceiver receiver_;

  std::mutex outLock_;  // out_ and in_ against senders on other threads
  std::unique_ptr<CMIDIOut> out_;
  std::unique_ptr<IMIDIIn> in_;
  std::atomic<IMIDIIn*> currentIn_{nullptr};
  MIDIPortDesc inDesc_, outDesc_;
  std::vector<MIDIPortDesc> inPorts_, outPorts_;
  std::atomic<bool> connected_{false};
  ModeData modeData_;
  std::atomic<uint64_t> largeSerial_{0};

  Ufw::Thread txThread_;
  Ufw::AutoResetEvent txWake_;
  std::atomic<bool> txRunning_{false};
  bool closeOwed_ = false;  // transmit thread: a lone F7 still to send
};

}  // namespace

IRemoteMIDI* CreateRemoteMIDI(int model, const LinkOptions& options) {
  try {
    return new CRemoteMIDIImpl(model, options);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace Q27Q0
