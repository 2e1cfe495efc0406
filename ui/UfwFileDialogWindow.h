#pragma once
// The file dialog of the window system: a framed window drawn by the framework and run as
// a modal loop on the calling thread, like the message boxes. It shows the folder, its
// listing (folders first, then the files of the selected type), the name field, the type
// choice and the two buttons.
//
// Mouse: a click selects an entry, a double click opens a folder or chooses a file; the
// wheel scrolls; the type choice opens a menu of the types; "Up" opens the parent folder.
// Keys: Tab and Shift+Tab move between listing, name, type and buttons; Enter chooses
// (opens the selected folder in the listing, cancels on Cancel); Escape cancels; in the
// listing the arrows, Page Up/Down, Home and End select and Backspace goes up; in the type
// choice Up and Down change the type; in the name field the keys edit the name and Ctrl+A
// selects all of it.
#include "ui/platform/FileDialogBackend.h"

namespace Ufw {

class DrawnFileDialogs final : public IFileDialogBackend {
 public:
  FileDialogResult Run(const FileDialogRequest& request, IFileDialogEvents* events) override;
};

// The process's drawn dialogs, installed as the file dialogs unless another backend is
// (tests install scripted ones first). An editor window calls it when it opens.
void InstallDrawnFileDialogs();

// Geometry of the drawn dialog, for the tests that click it.
struct FileDialogLayout {
  static constexpr int kWidth = 560;
  static constexpr int kHeight = 374;
  static constexpr int kMargin = 12;
  static constexpr int kListTop = 40;
  static constexpr int kRowHeight = 16;
  static constexpr int kRows = 16;
  static constexpr int kFieldLeft = 100;
  static constexpr int kNameTop = 312;
  static constexpr int kTypeTop = 340;
  static constexpr int kFieldHeight = 20;
  static constexpr int kButtonWidth = 76;
  static constexpr int kButtonHeight = 22;
  static constexpr int kUpWidth = 52;
  // Top of row r of the listing (0 the first shown).
  static constexpr int RowTop(int r) { return kListTop + 2 + r * kRowHeight; }
  static constexpr int ButtonLeft() { return kWidth - kMargin - kButtonWidth; }
};

}  // namespace Ufw
