#pragma once
// The save dialog of the page menu's Save and Export: it keeps the running dialog's name
// field at hand and tells its listener when the user chooses another file type, so that
// the name can take the type's extension.
#include <string>

#include "ui/dialogs/CUfwFileDialog.h"

class QESaveFileDialog : public CUfwSaveFileDialog {
 public:
  // The text of the running dialog's name field; empty while it is not up.
  std::string GetFileNameBoxText() const;
  void SetFileNameBoxText(const std::string& text);

 protected:
  void OnInitDone(Ufw::IFileDialogView* view) override;
  void OnDialogEnd() override { m_dialog = nullptr; }
  // The filter index becomes the type now selected (0 while the dialog is not up), the
  // listener hears it, then the listing is filtered again.
  void OnTypeChange(Ufw::IFileDialogView* view) override;

 private:
  Ufw::IFileDialogView* m_dialog = nullptr;  // from the dialog's start to its end
};
