#pragma once
// What every modal loop of the framework (popup menu, message box) does while it runs on
// a thread: it lets go of the thread's UI locks, so the repaint thread goes on meanwhile.
// An owned box also keeps user input away from our editor windows, which go on painting.
#include "ui/CUfwUiLock.h"

class CUfwModalScope {
 public:
  explicit CUfwModalScope(bool blockEditorInput);
  ~CUfwModalScope();
  CUfwModalScope(const CUfwModalScope&) = delete;
  CUfwModalScope& operator=(const CUfwModalScope&) = delete;

 private:
  bool m_blocks;
  CUfwModalUnlock m_unlock;
};

// True while a modal box keeps input away from the editor windows.
bool UfwEditorInputBlocked();
