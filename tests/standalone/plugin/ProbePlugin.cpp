// A plug-in that watches its host: it asks the host everything the standalone program
// answers, records the dispatcher calls, checks every audio block against the time
// information, and opens an editor window of its own inside the host's window. The
// tests read what it saw from its report (ProbeReport.h).
#include <xcb/xcb.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "vst/AEffEditor.h"
#include "vst/AudioEffectX.h"
#include "vst/PluginEntry.h"
#include "tests/standalone/plugin/ProbeReport.h"

namespace {

double MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

class ProbePlugin;

// A blue panel with an orange mark, both painted by the server from their backgrounds.
class ProbeEditor : public AEffEditor {
 public:
  explicit ProbeEditor(AudioEffect* effect) : AEffEditor(effect) {}
  ~ProbeEditor() override { close(); }

  bool getRect(ERect** rect) override {
    *rect = &rect_;
    return true;
  }
  bool open(void* parent) override;
  void close() override {
    if (connection_) {
      xcb_destroy_window(connection_, window_);
      xcb_disconnect(connection_);
      connection_ = nullptr;
    }
    AEffEditor::close();
  }
  void idle() override {
    ++idles;
    if (!connection_) return;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      // The server paints the panel and the mark itself: a frame asked for is on the
      // screen once asked, as an editor's frame is (UfwX11Test::XServer::WaitForFrame).
      const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
      if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE && message->type == frameRequest_) {
        const uint32_t frame = message->data.data32[0];
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, framePresented_, XCB_ATOM_CARDINAL, 32, 1,
                            &frame);
        xcb_flush(connection_);
      }
      free(event);
    }
  }

  long idles = 0;
  uintptr_t parent = 0;

 private:
  ERect rect_{0, 0, kProbeEditorHeight, kProbeEditorWidth};
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t window_ = 0;
  xcb_atom_t frameRequest_ = 0, framePresented_ = 0;
};

bool ProbeEditor::open(void* parentWindow) {
  AEffEditor::open(parentWindow);
  parent = reinterpret_cast<uintptr_t>(parentWindow);
  connection_ = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection_)) {
    xcb_disconnect(connection_);
    connection_ = nullptr;
    return false;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  window_ = xcb_generate_id(connection_);
  uint32_t values[] = {kProbePanelRgb};
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, static_cast<xcb_window_t>(parent), 0, 0,
                    kProbeEditorWidth, kProbeEditorHeight, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                    XCB_CW_BACK_PIXEL, values);
  const xcb_window_t mark = xcb_generate_id(connection_);
  values[0] = kProbeMarkRgb;
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, mark, window_, kProbeMarkX, kProbeMarkY, kProbeMarkSize,
                    kProbeMarkSize, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
  xcb_map_subwindows(connection_, window_);
  xcb_map_window(connection_, window_);
  for (auto [atom, name] : {std::pair{&frameRequest_, "_UFW_FRAME_REQUEST"}, std::pair{&framePresented_, "_UFW_FRAME_PRESENTED"}}) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    *atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    free(reply);
  }
  xcb_flush(connection_);
  return true;
}

class ProbePlugin : public AudioEffectX {
 public:
  explicit ProbePlugin(audioMasterCallback master)
      : AudioEffectX(master, 1, 0), mainThread_(std::this_thread::get_id()) {
    setNumInputs(2);
    setNumOutputs(2);
    isSynth();
    canProcessReplacing();
    setUniqueID(VstFourCC('Q', 'P', 'r', 'b'));
    setEditor(editor_ = new ProbeEditor(this));
    if (const char* path = std::getenv(kProbeReportEnvironment)) reportPath_ = path;
  }
  ~ProbePlugin() override { WriteReport(); }

  VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override {
    if (opcode == effEditIdle) {
      const VstIntPtr answer = AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
      if (editor_->idles % 10 == 1) WriteReport();
      return answer;
    }
    {
      std::lock_guard lock(mutex_);
      opcodes_ += (opcodes_.empty() ? "" : ",") + std::to_string(opcode);
      if (opcode == effMainsChanged) opcodes_ += value ? "+" : "-";
      if (std::this_thread::get_id() != mainThread_) ++offMainDispatches_;
    }
    if (opcode == effMainsChanged && !value) suspended_ = true;
    if (opcode == effEditClose) editorClosed_ = true;
    const VstIntPtr answer = AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
    if (opcode == effEditOpen) WriteReport();
    return answer;
  }

  // Everything the host answers, asked once it has opened us.
  void open() override {
    Set("host.version", std::to_string(getMasterVersion()));
    char text[kVstMaxProductStrLen] = {};
    Set("host.product", getHostProductString(text) ? text : "(refused)");
    char vendor[kVstMaxVendorStrLen] = {};
    Set("host.vendor", getHostVendorString(vendor) ? vendor : "(refused)");
    Set("host.vendorVersion", std::to_string(getHostVendorVersion()));
    for (const char* can : {"Q27Q0", "q27q0", "SUPPLYIDLE", "supplyIdle", "sendVstTimeInfo", "receiveVstEvents",
                            "sendVstEvents", ""}) {
      char copy[64];
      std::snprintf(copy, sizeof copy, "%s", can);
      Set(std::string("host.canDo.") + can, std::to_string(canHostDo(copy)));
    }
    Set("host.canDo.(null)", std::to_string(callMaster(audioMasterCanDo, 0, 0, nullptr)));
    Set("host.willReplaceOrAccumulate", std::to_string(callMaster(audioMasterWillReplaceOrAccumulate)));
    Set("host.updateDisplay", std::to_string(callMaster(audioMasterUpdateDisplay)));
    Set("host.opcode5", std::to_string(callMaster(5)));
    for (VstInt32 wanted : {0, 0x2F00}) {
      const VstTimeInfo* info = getTimeInfo(wanted);
      const std::string key = "host.time." + std::to_string(wanted) + ".";
      Set(key + "present", info ? "1" : "0");
      if (!info) continue;
      char flags[16];
      std::snprintf(flags, sizeof flags, "0x%04X", static_cast<unsigned>(info->flags));
      Set(key + "flags", flags);
      Set(key + "sampleRate", std::to_string(static_cast<long>(info->sampleRate)));
      Set(key + "tempo", std::to_string(static_cast<long>(info->tempo)));
      Set(key + "samplePos", std::to_string(static_cast<long>(info->samplePos)));
      Set(key + "ppqPos", std::to_string(static_cast<long>(info->ppqPos)));
      Set(key + "nanosNearNow", std::fabs(info->nanoSeconds - MonotonicNanoseconds()) < 5e9 ? "1" : "0");
    }
    // The host answers these by sending the values again.
    callMaster(audioMasterGetSampleRate);
    callMaster(audioMasterGetBlockSize);
  }

  void processReplacing(float** inputs, float** outputs, VstInt32 frames) override {
    const long calls = ++processCalls_;
    if (frames != 441) ++wrongFrames_;
    if (std::this_thread::get_id() == mainThread_) ++processOnMainThread_;
    if (suspended_ || editorClosed_) ++lateProcess_;
    for (int c = 0; c < 2; ++c)
      for (VstInt32 i = 0; i < frames; ++i) {
        if (inputs[c][i] != 0.0f) ++loudInputs_;
        outputs[c][i] = 0.25f;  // the host discards it
      }
    const VstTimeInfo* info = getTimeInfo(0);
    if (!info || info->samplePos != 441.0 * static_cast<double>(calls)) ++samplePosMismatches_;
    if (info && std::fabs(info->nanoSeconds - MonotonicNanoseconds()) > 5e9) ++nanosFar_;
  }

 private:
  VstIntPtr callMaster(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr) {
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, 0.0f) : 0;
  }
  void Set(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    values_[key] = value;
  }

  void WriteReport() {
    if (reportPath_.empty()) return;
    std::lock_guard lock(mutex_);
    const std::string temporary = reportPath_ + ".part";
    FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file) return;
    for (const auto& [key, value] : values_) std::fprintf(file, "%s=%s\n", key.c_str(), value.c_str());
    std::fprintf(file, "opcodes=%s\n", opcodes_.c_str());
    std::fprintf(file, "offMainDispatches=%ld\n", offMainDispatches_);
    std::fprintf(file, "sampleRate=%ld\n", static_cast<long>(getSampleRate()));
    std::fprintf(file, "blockSize=%ld\n", static_cast<long>(getBlockSize()));
    std::fprintf(file, "editor.parent=%lu\n", static_cast<unsigned long>(editor_->parent));
    std::fprintf(file, "editor.idles=%ld\n", editor_->idles);
    std::fprintf(file, "process.calls=%ld\n", processCalls_.load());
    std::fprintf(file, "process.wrongFrames=%ld\n", wrongFrames_.load());
    std::fprintf(file, "process.onMainThread=%ld\n", processOnMainThread_.load());
    std::fprintf(file, "process.late=%ld\n", lateProcess_.load());
    std::fprintf(file, "process.loudInputs=%ld\n", loudInputs_.load());
    std::fprintf(file, "process.samplePosMismatches=%ld\n", samplePosMismatches_.load());
    std::fprintf(file, "process.nanosFar=%ld\n", nanosFar_.load());
    std::fclose(file);
    std::rename(temporary.c_str(), reportPath_.c_str());
  }

  ProbeEditor* editor_ = nullptr;
  std::thread::id mainThread_;
  std::string reportPath_;
  std::mutex mutex_;
  std::map<std::string, std::string> values_;
  std::string opcodes_;
  long offMainDispatches_ = 0;
  std::atomic<bool> suspended_{false};
  std::atomic<bool> editorClosed_{false};
  std::atomic<long> processCalls_{0};
  std::atomic<long> wrongFrames_{0};
  std::atomic<long> processOnMainThread_{0};
  std::atomic<long> lateProcess_{0};
  std::atomic<long> loudInputs_{0};
  std::atomic<long> samplePosMismatches_{0};
  std::atomic<long> nanosFar_{0};
};

}  // namespace

AEffect* VstPluginCreate(audioMasterCallback master) { return (new ProbePlugin(master))->getAeffect(); }
