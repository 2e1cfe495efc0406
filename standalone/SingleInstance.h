#pragma once
// One running editor per X display. The frame window of the running program owns the X
// selection named "MainFrame:<product code>"; a second start finds that owner, brings its
// window to the front (restoring it when it is minimised) and ends.
//
// The selection rather than a socket: the rule is about a window on a desktop, so its
// scope is the display (one editor per display, as one per desktop); ownership ends by
// itself with the window or the process; and the second start raises the first's window
// directly, as a window search would, with no listener in the first. A short server grab
// makes the look and the claim one step for every other client.
#include <xcb/xcb.h>

#include <string>

#include "standalone/XDisplay.h"

// Holds the server for the lifetime of the object: no other client runs meanwhile.
class CServerGrab {
 public:
  explicit CServerGrab(CXDisplay& display);
  ~CServerGrab();
  CServerGrab(const CServerGrab&) = delete;
  CServerGrab& operator=(const CServerGrab&) = delete;

 private:
  CXDisplay& display_;
};

// The window that holds the instance name; 0 when none does.
xcb_window_t FindInstanceWindow(CXDisplay& display, const std::string& name);
// Makes window the holder of the name; true when the server confirms it.
bool ClaimInstanceName(CXDisplay& display, const std::string& name, xcb_window_t window);
// Restores window when it is minimised, puts it above its siblings and asks the window
// manager to activate it.
void BringWindowToFront(CXDisplay& display, xcb_window_t window);
