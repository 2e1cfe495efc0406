#include "editor/pagemenu/QESaveFileDialog.h"

std::string QESaveFileDialog::GetFileNameBoxText() const {
  return m_dialog != nullptr ? m_dialog->FileNameText() : std::string();
}

void QESaveFileDialog::SetFileNameBoxText(const std::string& text) {
  if (m_dialog != nullptr) m_dialog->SetFileNameText(text);
}

void QESaveFileDialog::OnInitDone(Ufw::IFileDialogView* view) {
  m_dialog = view;
  CUfwSaveFileDialog::OnInitDone(view);
}

void QESaveFileDialog::OnTypeChange(Ufw::IFileDialogView* view) {
  if (m_listener != nullptr) {
    m_filterIndex = m_dialog != nullptr ? m_dialog->FilterSelection() : 0;
    m_listener->OnFileDialogTypeChanged(this, m_filterIndex, m_userValue);
  }
  CUfwSaveFileDialog::OnTypeChange(view);
}
