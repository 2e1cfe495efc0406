#include "standalone/MainFrame.h"

#include <strings.h>
#include <xcb/xcbext.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "vsthost/PlugInPath.h"
#include "standalone/FrameIcon.h"
#include "standalone/HostStrings.h"
#include "standalone/SingleInstance.h"
#include "standalone/WarningBox.h"

namespace {

// What the host reports it can do; compared without regard to case.
constexpr const char* kHostCanDo[] = {"Q27Q0", "supplyIdle", "sendVstTimeInfo"};

bool CopyHostString(char* text, int id) {
  if (!text) return false;
  std::snprintf(text, kVstMaxVendorStrLen, "%s", LoadHostString(id));
  return true;
}

// _MOTIF_WM_HINTS: move, minimise and close; a title with its menu and minimise button;
// neither resizing nor maximising.
void SetFrameDecorations(CXDisplay& display, xcb_window_t window) {
  constexpr uint32_t kFunctionsAndDecorations = 1 | 2;
  constexpr uint32_t kMove = 4, kMinimize = 8, kClose = 32;
  constexpr uint32_t kBorder = 2, kTitle = 8, kMenu = 16, kMinimizeButton = 32;
  const uint32_t hints[5] = {kFunctionsAndDecorations, kMove | kMinimize | kClose,
                             kBorder | kTitle | kMenu | kMinimizeButton, 0, 0};
  const xcb_atom_t type = display.Atom("_MOTIF_WM_HINTS");
  display.SetProperty(window, "_MOTIF_WM_HINTS", type, 32, hints, 5);
}

static_assert(CMainFrame::kKeepTimeMs + CMainFrame::kIdlePeriodMs <
                  static_cast<uint64_t>(CAudioTimer::kMaxCatchUp) * CMainFrame::kAudioPeriodMs,
              "the blocks of one keeping-time run are all caught up");

}  // namespace

CMainFrame::CMainFrame() { ResetTimeInfo(); }

CMainFrame::~CMainFrame() {
  DetachFromLoop();
  OnDestroy();
  if (window_ && display_) {
    display_->Unwatch(window_);
    if (!display_->HasError()) {
      xcb_destroy_window(display_->Connection(), window_);
      xcb_flush(display_->Connection());
    }
  }
}

std::string CMainFrame::GetPlugInPath() { return GetCommonFilesPath(LoadHostString(kIdsPlugInPath)); }

CMainFrame::StartResult CMainFrame::CreateEx(CXDisplay& display) {
  display_ = &display;
  const std::string name = std::string("MainFrame:") + LoadHostString(kIdsProductCode);
  xcb_window_t other = 0;
  {
    // Looking and claiming are one step for every other client of the display.
    CServerGrab grab(display);
    other = FindInstanceWindow(display, name);
    if (!other && CreateFrameWindow() && !ClaimInstanceName(display, name, window_)) {
      xcb_destroy_window(display.Connection(), window_);
      window_ = 0;
    }
  }
  if (other) {
    BringWindowToFront(display, other);
    return StartResult::AnotherRunning;
  }
  if (!window_) return StartResult::Failed;
  display.Watch(window_, this);
  if (OnCreate()) return StartResult::Created;
  OnDestroy();
  display.Unwatch(window_);
  xcb_destroy_window(display.Connection(), window_);
  xcb_flush(display.Connection());
  window_ = 0;
  return StartResult::Failed;
}

bool CMainFrame::CreateFrameWindow() {
  xcb_connection_t* c = display_->Connection();
  xcb_screen_t* screen = display_->Screen();
  window_ = xcb_generate_id(c);
  const uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
  xcb_void_cookie_t made = xcb_create_window_checked(
      c, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, kDefaultWidth, kDefaultHeight, 0,
      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  if (xcb_generic_error_t* error = xcb_request_check(c, made)) {
    free(error);
    window_ = 0;
    return false;
  }
  const std::string title = LoadHostString(kIdsTitle);
  display_->SetTitle(window_, title);
  display_->SetClass(window_, title, std::string("MainFrame:") + LoadHostString(kIdsProductCode));
  display_->SetClientProtocols(window_);
  display_->SetFixedSize(window_, kDefaultWidth, kDefaultHeight);
  SetFrameDecorations(*display_, window_);
  return true;
}

// Why the plug-in could not be activated, in words a musician can act on.
std::string CMainFrame::ActivationFailure(const std::string& path) const {
  if (path.empty()) return "no plug-in library found";
  return module_.Failure().empty() ? path : module_.Failure();
}

bool CMainFrame::OnCreate() {
  display_->SetCardinals(window_, "_NET_WM_ICON", MakeFrameIcons());
  ResetTimeInfo();

  const std::string path = GetPlugInPath();
  const audioMasterCallback callback = GetCallback();
  if (!callback || !module_.Load(callback, path.c_str(), "main", kSampleRate, kBlockSize)) {
    const std::string text = std::string(LoadHostString(kIdsActivationFailed)) + ": " + ActivationFailure(path);
    std::fprintf(stderr, "%s: %s\n", LoadHostString(kIdsTitle), text.c_str());
    ShowWarningBox(*display_, window_, text, LoadHostString(kIdsTitle));
    return false;
  }
  module_.MainsChanged(true);
  resumed_ = true;

  ERect* rect = nullptr;
  module_.Dispatch(effEditGetRect, 0, 0, &rect);
  int width = rect ? rect->right - rect->left : 0;
  int height = rect ? rect->bottom - rect->top : 0;
  if (width <= 0 || height <= 0) {
    width = kDefaultWidth;
    height = kDefaultHeight;
  }
  child_ = std::make_unique<CVstChildWindow>(display_->Connection());
  if (child_->Create(window_, 0, 0, width, height)) SetClientSize(width, height);

  const uint32_t parent = child_->GetHwnd();
  if (parent && module_.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(parent)))) {
    editorOpen_ = true;
    idlePeriodMs_ = kIdlePeriodMs;
    pace_ = CIdlePace();
    SetTimer(kIdleTimerId, idlePeriodMs_);
    module_.EditIdle();
    // The pointer crossing into and out of the editor, moving over it and its buttons
    // set the pace.
    WatchEditorMotion(parent);
    if (display_->WatchPointerButtons(this)) pace_.ButtonNotices();
  }

  // With the editor open, all the plug-in's clocked work comes from the window thread's
  // calls into it (its MIDI from the screen is queued there), and the idle comes at least
  // every 50 ms: the clock runs the blocks after each call instead of waking every block.
  // Without an editor nothing tells it, so it keeps its period.
  audioTimer_.Start(std::chrono::milliseconds(kAudioPeriodMs), [this] { OnAudioTimer(); },
                    editorOpen_ ? CAudioTimer::Pace::OnDemand : CAudioTimer::Pace::Periodic);
  return true;
}

void CMainFrame::OnDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  // The audio clock stops first: no processReplacing runs against a closing plug-in.
  audioTimer_.Stop();
  if (editorOpen_) {
    for (xcb_window_t window : motionWindows_) display_->Unwatch(window);
    motionWindows_.clear();
    display_->UnwatchPointerButtons();
    if (askingButtons_ && !display_->HasError()) xcb_discard_reply(display_->Connection(), buttonsQuestion_.sequence);
    askingButtons_ = false;
    KillTimer(kIdleTimerId);
    module_.EditClose();
    editorOpen_ = false;
  }
  child_.reset();
  if (resumed_) {
    module_.MainsChanged(false);
    resumed_ = false;
  }
  module_.Close();
}

void CMainFrame::Show() {
  if (!window_) return;
  xcb_map_window(display_->Connection(), window_);
  xcb_flush(display_->Connection());
}

void CMainFrame::Close(int exitCode) {
  OnDestroy();
  if (window_) {
    display_->Unwatch(window_);
    if (!display_->HasError()) {
      xcb_destroy_window(display_->Connection(), window_);
      xcb_flush(display_->Connection());
    }
    window_ = 0;
  }
  Loop().RequestQuit(exitCode);
}

void CMainFrame::SetClientSize(int width, int height) {
  const uint32_t size[] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
  xcb_configure_window(display_->Connection(), window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
  display_->SetFixedSize(window_, width, height);
}

void CMainFrame::ResetTimeInfo() {
  timeInfo_ = VstTimeInfo{};
  timeInfo_.sampleRate = kSampleRate;
  timeInfo_.tempo = 120.0;
  timeInfo_.flags = kVstTransportPlaying | kVstNanosValid | kVstTempoValid;
  samplePos_.store(0.0);
  nanoSeconds_.store(GetSystemNanoSeconds());
  for (auto& buffer : buffers_)
    for (float& sample : buffer) sample = 0.0f;
}

VstTimeInfo CMainFrame::CurrentTimeInfo() const {
  VstTimeInfo info = timeInfo_;
  info.samplePos = samplePos_.load(std::memory_order_relaxed);
  info.nanoSeconds = nanoSeconds_.load(std::memory_order_relaxed);
  return info;
}

void CMainFrame::OnAudioTimer() {
  samplePos_.store(samplePos_.load(std::memory_order_relaxed) + kBlockSize, std::memory_order_relaxed);
  nanoSeconds_.store(GetSystemNanoSeconds(), std::memory_order_relaxed);
  AEffect* effect = module_.GetEffect();
  if (!effect || !effect->processReplacing) return;
  float* inputs[2] = {buffers_[0], buffers_[1]};
  float* outputs[2] = {buffers_[2], buffers_[3]};
  effect->processReplacing(effect, inputs, outputs, kBlockSize);
}

void CMainFrame::OnTimer(uint32_t id) {
  if (id != kIdleTimerId || !editorOpen_) return;
  if (!askingButtons_ && pace_.WantsButtons(Loop().NowMs())) AskButtons();
  EditIdle();
  if (askingButtons_) TakeButtons();
  UpdateIdlePeriod();
}

void CMainFrame::EditIdle() {
  module_.EditIdle();
  // What the idle queued goes out with the next block.
  const uint64_t now = Loop().NowMs();
  if (!pace_.InputMayReach(now) && now - lastDemandMs_ < kKeepTimeMs) return;
  lastDemandMs_ = now;
  audioTimer_.Demand();
}

void CMainFrame::UpdateIdlePeriod() {
  const uint32_t periodMs = pace_.PeriodMs(Loop().NowMs());
  if (!editorOpen_ || periodMs == idlePeriodMs_) return;
  idlePeriodMs_ = periodMs;
  SetTimer(kIdleTimerId, periodMs);
}

void CMainFrame::WatchEditorMotion(xcb_window_t child) {
  xcb_connection_t* c = display_->Connection();
  const uint32_t childEvents =
      XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW | XCB_EVENT_MASK_POINTER_MOTION;
  xcb_change_window_attributes(c, child, XCB_CW_EVENT_MASK, &childEvents);
  motionWindows_ = {child};
  // The plug-in selects motion on its own windows, so it does not pass up to the child:
  // this connection selects it there as well (any number of clients may).
  const uint32_t motion = XCB_EVENT_MASK_POINTER_MOTION;
  for (size_t i = 0; i < motionWindows_.size(); ++i) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, motionWindows_[i]), nullptr);
    if (!tree) continue;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int k = 0; k < xcb_query_tree_children_length(tree); ++k) {
      xcb_change_window_attributes(c, children[k], XCB_CW_EVENT_MASK, &motion);
      motionWindows_.push_back(children[k]);
    }
    free(tree);
  }
  xcb_flush(c);
  for (xcb_window_t window : motionWindows_) display_->Watch(window, this);
}

void CMainFrame::AskButtons() {
  xcb_connection_t* c = display_->Connection();
  buttonsQuestion_ = xcb_query_pointer(c, window_);
  xcb_flush(c);
  askingButtons_ = true;
}

void CMainFrame::TakeButtons() {
  void* reply = nullptr;
  xcb_generic_error_t* error = nullptr;
  if (!xcb_poll_for_reply(display_->Connection(), buttonsQuestion_.sequence, &reply, &error)) return;
  askingButtons_ = false;
  const auto* pointer = static_cast<const xcb_query_pointer_reply_t*>(reply);
  pace_.Buttons(pointer && CXDisplay::AnyButtonIn(pointer->mask), Loop().NowMs());
  free(reply);
  free(error);
}

bool CMainFrame::PointerOverAfterCrossing(uint8_t responseType, uint8_t detail) {
  const bool entered = (responseType & 0x7F) == XCB_ENTER_NOTIFY;
  return entered || detail == XCB_NOTIFY_DETAIL_INFERIOR;
}

void CMainFrame::OnPointerCrossing(const xcb_generic_event_t& event) {
  const auto& crossing = reinterpret_cast<const xcb_enter_notify_event_t&>(event);
  const uint64_t now = Loop().NowMs();
  const bool wasFast = pace_.IsFast(now);
  pace_.Crossed(PointerOverAfterCrossing(event.response_type, crossing.detail), now);
  UpdateIdlePeriod();
  // Input may already wait for the editor.
  if (!wasFast && pace_.IsFast(now) && editorOpen_) EditIdle();
}

void CMainFrame::OnPointerMotion() {
  if (pace_.Moved(Loop().NowMs()) && editorOpen_) {
    UpdateIdlePeriod();
    EditIdle();
  }
}

void CMainFrame::OnPointerButtons(bool held) {
  if (pace_.ButtonsChanged(held, Loop().NowMs()) && editorOpen_) {
    UpdateIdlePeriod();
    EditIdle();
  }
}

void CMainFrame::OnXEvent(const xcb_generic_event_t& event) {
  if (display_->IsButtonNotice(event)) {
    OnPointerButtons(CXDisplay::ButtonHeldAfter(event));
    return;
  }
  switch (event.response_type & 0x7F) {
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
      OnPointerCrossing(event);
      break;
    case XCB_MOTION_NOTIFY:
      OnPointerMotion();
      break;
    case XCB_CLIENT_MESSAGE:
      if (display_->IsDeleteRequest(event)) Close(0);
      break;
    case XCB_DESTROY_NOTIFY:
      // Another program destroyed the window: end as when it is closed, so that the
      // one-instance lock goes with it and the next start works.
      if (window_ && reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == window_) {
        display_->Unwatch(window_);
        window_ = 0;
        Close(0);
      }
      break;
    case XCB_SELECTION_REQUEST:
      RefuseSelectionRequest(reinterpret_cast<const xcb_selection_request_event_t&>(event));
      break;
    default:
      break;
  }
}

// The instance name carries no data: whoever asks for it gets nothing.
void CMainFrame::RefuseSelectionRequest(const xcb_selection_request_event_t& request) {
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.time = request.time;
  notify.requestor = request.requestor;
  notify.selection = request.selection;
  notify.target = request.target;
  notify.property = XCB_ATOM_NONE;
  xcb_send_event(display_->Connection(), 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&notify));
  xcb_flush(display_->Connection());
}

// --- Host calls ---

void CMainFrame::OnAudioMasterAutomate(AEffect*, VstInt32, float) {}
void CMainFrame::OnAudioMasterIdle(AEffect*) {}

VstTimeInfo* CMainFrame::OnAudioMasterGetTime(AEffect*, VstIntPtr) {
  // Each asking thread reads its own copy, so the audio clock never writes under a reader.
  thread_local VstTimeInfo info;
  info = CurrentTimeInfo();
  return &info;
}

void CMainFrame::OnAudioMasterGetSampleRate(AEffect*) { module_.SetSampleRate(kSampleRate); }
void CMainFrame::OnAudioMasterGetBlockSize(AEffect*) { module_.SetBlockSize(kBlockSize); }

bool CMainFrame::OnAudioMasterGetVendorString(AEffect*, char* text) { return CopyHostString(text, kIdsVendor); }
bool CMainFrame::OnAudioMasterGetProductString(AEffect*, char* text) { return CopyHostString(text, kIdsProduct); }

VstIntPtr CMainFrame::OnAudioMasterGetVendorVersion(AEffect*) {
  return static_cast<VstIntPtr>(std::strtol(LoadHostString(kIdsVendorVersion), nullptr, 0));
}

bool CMainFrame::OnAudioMasterCanDo(AEffect*, const char* text) {
  if (!text || !*text) return false;
  for (const char* can : kHostCanDo)
    if (strcasecmp(text, can) == 0) return true;
  return false;
}
