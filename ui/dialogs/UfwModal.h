#pragma once
// What every modal loop of the framework (popup menu, message box, progress dialog) does
// while it runs on a thread: it lets go of the thread's UI locks, so the repaint thread
// goes on meanwhile. An owned box also keeps user input away from our editor windows,
// which go on painting.
#include <optional>
#include <vector>

#include "ui/core/CUfwUiLock.h"

class CUfwWindow;

// While it lives, user input does not reach our editor windows.
class CUfwInputBlock {
 public:
  CUfwInputBlock();
  ~CUfwInputBlock();
  CUfwInputBlock(const CUfwInputBlock&) = delete;
  CUfwInputBlock& operator=(const CUfwInputBlock&) = delete;
};

class CUfwModalScope {
 public:
  explicit CUfwModalScope(bool blockEditorInput);
  CUfwModalScope(const CUfwModalScope&) = delete;
  CUfwModalScope& operator=(const CUfwModalScope&) = delete;

 private:
  std::optional<CUfwInputBlock> m_block;
  CUfwModalUnlock m_unlock;
};

// True while a modal box keeps input away from the editor windows.
bool UfwEditorInputBlocked();

// The editor windows open on the calling thread, oldest first: the windows a box given no
// owner belongs to.
void UfwAddThreadWindow(CUfwWindow* window);
void UfwRemoveThreadWindow(CUfwWindow* window);
const std::vector<CUfwWindow*>& UfwThreadWindows();
