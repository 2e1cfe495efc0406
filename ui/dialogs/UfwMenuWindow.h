#pragma once
// The window of a popup menu while it is tracked: drawn by the framework, holding the
// pointer and the keyboard, run as a modal loop on the calling thread's message loop.
#include <vector>

#include "ui/dialogs/CUfwPopupMenu.h"

namespace Ufw {
class INativeWindow;
}

// Shows the items with the menu's top-left at the screen point (moved to stay on the
// screen) and answers the id chosen, or 0 when the menu was dismissed: Escape, a click
// outside, or the window going away. Up and Down move over the items that can be chosen,
// Enter chooses; a click or a release over such an item chooses it. The item at
// initialPosition starts highlighted when it can be chosen. A menu taller than the screen
// fills its height and scrolls: with the wheel, the keys (also Home, End and the page
// keys) and the arrows at its ends, which scroll while the pointer rests on them.
int UfwTrackMenu(const std::vector<CUfwPopupMenu::Item>& items, int screenX, int screenY, Ufw::INativeWindow* owner,
                 int initialPosition = -1);
