#pragma once
// The program's one message box: a warning with an OK button, drawn by the program itself
// and shown modally on the main thread's message loop. It ends on OK (a click, Return,
// Enter, Space or Escape) or when the window manager closes it.
#include <xcb/xcb.h>

#include <string>

#include "standalone/XDisplay.h"

// Shows the box over owner (0 for none) and returns once it is closed.
void ShowWarningBox(CXDisplay& display, xcb_window_t owner, const std::string& text, const std::string& caption);

// Gives back the font caches that drawing the box filled. Call it at exit, once nothing
// draws text any more, so leak checkers see a clean end.
void ReleaseWarningBoxFonts();
