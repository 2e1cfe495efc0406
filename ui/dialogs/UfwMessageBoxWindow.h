#pragma once
// The message box of the window system: a small framed window with the text and its
// buttons, drawn by the framework and run as a modal loop on the calling thread (any
// thread: it reads a display connection of its own). A box with an owner stays above the
// owner's host window and keeps input away from our editor windows while it is up.
//
// Keys: Enter answers the focused button (the first one at the start), Tab and the arrows
// move between buttons, Escape answers Cancel for OK/Cancel and OK for an OK box; closing
// the window answers Closed.
#include <functional>
#include <string>
#include <vector>

#include "base/dialogs/MessageBox.h"

namespace Ufw {

class DrawnMessageBoxes final : public IMessageBoxBackend {
 public:
  MessageBoxAnswer Show(const MessageBoxRequest& request) override;
};

// The process's drawn boxes, installed as the message box unless another one is (tests
// install scripted ones first). The plug-in and the standalone program call it when they
// start; an editor window calls it when it opens.
void InstallDrawnMessageBoxes();

// The lines of text as the box lays them out at most maxWidth pixels wide: broken at line
// ends and, where too long, between words (a word longer than a line is cut).
std::vector<std::string> WrapMessageText(const std::string& text, int maxWidth,
                                         const std::function<int(const std::string&)>& width);

}  // namespace Ufw
