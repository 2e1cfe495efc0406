#pragma once
// The program's one connection to the X server, read on the main thread's message loop.
// Windows of the program register for their events; everything that arrives for them is
// handed over as the loop finds the connection readable.
#include <xcb/xcb.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/MessageLoop.h"

// Receives the events of one window.
class IXEventSink {
 public:
  virtual void OnXEvent(const xcb_generic_event_t& event) = 0;

 protected:
  ~IXEventSink() = default;
};

class CXDisplay final : private Ufw::IFdWatcher {
 public:
  CXDisplay() = default;
  ~CXDisplay();
  CXDisplay(const CXDisplay&) = delete;
  CXDisplay& operator=(const CXDisplay&) = delete;

  // Connects to the display named by DISPLAY (or name) and joins the calling thread's
  // message loop; false with the reason in *why when there is none.
  bool Open(const char* name, std::string* why);
  bool IsOpen() const { return connection_ != nullptr; }
  // The connection broke (the server went away).
  bool HasError() const;

  xcb_connection_t* Connection() const { return connection_; }
  xcb_screen_t* Screen() const { return screen_; }
  xcb_window_t Root() const { return screen_->root; }
  // The visual of the root window, for drawing.
  xcb_visualtype_t* RootVisual() const;

  // The atom of name, interned once.
  xcb_atom_t Atom(const char* name);

  // Property writers.
  void SetProperty(xcb_window_t window, const char* property, xcb_atom_t type, int format,
                   const void* data, uint32_t count);
  void SetCardinals(xcb_window_t window, const char* property, const std::vector<uint32_t>& values);
  // WM_NAME (Latin-1 text) and _NET_WM_NAME (UTF-8) together.
  void SetTitle(xcb_window_t window, const std::string& title);
  // WM_CLASS: instance and class name.
  void SetClass(xcb_window_t window, const std::string& instance, const std::string& className);
  // WM_NORMAL_HINTS that fix the window at one size.
  void SetFixedSize(xcb_window_t window, int width, int height);
  // WM_PROTOCOLS with WM_DELETE_WINDOW, and the process id and machine for the window manager.
  void SetClientProtocols(xcb_window_t window);
  // True when event is the window manager's request to close a window.
  bool IsDeleteRequest(const xcb_generic_event_t& event);

  // A 32-bit property of a window; empty when it has none.
  std::vector<uint32_t> GetCardinals(xcb_window_t window, const char* property, xcb_atom_t type);

  // Events for window go to sink until Unwatch.
  void Watch(xcb_window_t window, IXEventSink* sink);
  void Unwatch(xcb_window_t window);
  // Changes of the pointer buttons anywhere on the display go to sink until
  // UnwatchPointerButtons: the keyboard extension tells every client that asks, also
  // while another client holds the pointer. False when the server cannot.
  bool WatchPointerButtons(IXEventSink* sink);
  void UnwatchPointerButtons() { buttonSink_ = nullptr; }
  // Whether event is such a notice, and whether a button is held after it.
  bool IsButtonNotice(const xcb_generic_event_t& event) const;
  static bool ButtonHeldAfter(const xcb_generic_event_t& notice);
  // Whether a key-and-button state mask holds one of the pointer's buttons.
  static bool AnyButtonIn(uint16_t mask);
  // Called once when the connection breaks.
  void SetLostHandler(std::function<void()> handler) { onLost_ = std::move(handler); }

  // Hands every event already read to its window's sink.
  void DispatchPending();
  // Sends what is queued and waits until the server has done it.
  void Sync();

 private:
  void OnFdReady(int fd, short revents) override;
  bool HasBufferedInput() override;
  void Deliver(xcb_generic_event_t* event);

  xcb_connection_t* connection_ = nullptr;
  xcb_screen_t* screen_ = nullptr;
  int fd_ = -1;
  xcb_generic_event_t* ahead_ = nullptr;  // read ahead by HasBufferedInput
  std::map<std::string, xcb_atom_t> atoms_;
  std::map<xcb_window_t, IXEventSink*> sinks_;
  IXEventSink* buttonSink_ = nullptr;
  uint8_t keyboardFirstEvent_ = 0;
  std::function<void()> onLost_;
  bool lostReported_ = false;
};

// The window an event is about; 0 for events that name none.
xcb_window_t WindowOfEvent(const xcb_generic_event_t& event);
