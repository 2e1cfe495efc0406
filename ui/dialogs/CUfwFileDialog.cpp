#include "ui/dialogs/CUfwFileDialog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/Trace.h"
#include "ui/core/UfwTrace.h"

void CUfwFileDialogListener::OnFileDialogDone(CUfwFileDialog*, int, int) {}

void CUfwFileDialogListener::OnFileDialogClosed(CUfwFileDialog* dialog, int) {
  if (dialog != nullptr) UfwDetachAndDelete{}(dialog);
}

void CUfwFileDialogListener::OnFileDialogTypeChanged(CUfwFileDialog*, int, int) {}

bool CUfwFileDialogListener::FilterItem(CUfwFileDialog*, const char*, bool, int) { return true; }

namespace {

// Copies text into a buffer of size characters; false (and an empty buffer) when it does
// not fit.
bool CopyFitting(char* buffer, int size, const char* text) {
  const size_t length = text != nullptr ? strlen(text) : 0;
  if (length >= static_cast<size_t>(size)) {
    buffer[0] = '\0';
    return false;
  }
  memcpy(buffer, text != nullptr ? text : "", length);
  buffer[length] = '\0';
  return true;
}

}  // namespace

CUfwFileDialog::CUfwFileDialog() = default;
CUfwFileDialog::~CUfwFileDialog() = default;

bool CUfwFileDialog::Setup(CUfwWindow* owner, CUfwFileDialogListener* listener, int userValue) {
  m_listener = listener;
  m_userValue = userValue;
  m_owner = owner;
  m_fileName[0] = m_fileTitle[0] = m_title[0] = '\0';
  memset(m_filters, 0, sizeof m_filters);
  m_startFilterIndex = m_filterIndex;
  m_flags = 0;
  return true;
}

bool CUfwFileDialog::Detach() {
  m_listener = nullptr;
  return false;
}

void CUfwFileDialog::SetTitle(const char* text) {
  if (text == nullptr) text = "";
  const size_t length = std::min(strlen(text), static_cast<size_t>(kTitleSize - 1));
  memcpy(m_title, text, length);
  m_title[length] = '\0';
}

bool CUfwFileDialog::AddFilter(const char* description, const char* pattern) {
  if (description == nullptr || pattern == nullptr) return false;
  // The end of the list: the first place holding two NULs in a row (0 when it is empty).
  int end = 0;
  while (end + 1 < kFilterListSize && !(m_filters[end] == '\0' && m_filters[end + 1] == '\0')) ++end;
  if (end > 0) ++end;
  const size_t d = strlen(description), p = strlen(pattern);
  if (end + d + 1 + p + 2 > static_cast<size_t>(kFilterListSize)) return false;
  char* at = m_filters + end;
  memcpy(at, description, d + 1);
  at += d + 1;
  memcpy(at, pattern, p + 1);
  at[p + 1] = '\0';
  return true;
}

void CUfwFileDialog::SetFilterIndex(int index) { m_filterIndex = index; }

bool CUfwFileDialog::SetFileName(const char* name) { return CopyFitting(m_fileName, kPathSize, name); }

bool CUfwFileDialog::GetFilePath(char* buffer, int size) const {
  if (buffer == nullptr || size <= 0) return false;
  const size_t length = strlen(m_fileName);
  if (length >= static_cast<size_t>(size)) {
    // A path cut short would name another file.
    buffer[0] = '\0';
    return false;
  }
  memcpy(buffer, m_fileName, length + 1);
  return true;
}

void CUfwFileDialog::OnInitDone(Ufw::IFileDialogView*) {}

void CUfwFileDialog::OnFolderChange(Ufw::IFileDialogView* view) {
  m_filtered = false;
  FilterProc(view);
}

void CUfwFileDialog::OnSelChange(Ufw::IFileDialogView* view) { FilterProc(view); }

void CUfwFileDialog::OnTypeChange(Ufw::IFileDialogView* view) {
  m_filtered = false;
  FilterProc(view);
}

void CUfwFileDialog::FilterProc(Ufw::IFileDialogView* view) {
  if (!m_filterEnabled || view == nullptr) return;
  m_filterIndex = view->FilterSelection();
  const int count = view->EntryCount();
  if (count == 0) return;
  std::string prefix = view->Folder();
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  for (int i = count - 1; i >= 0; --i) {
    const std::string path = prefix + view->EntryName(i);
    const bool keep = m_listener == nullptr || m_listener->FilterItem(this, path.c_str(), view->EntryIsFolder(i), m_userValue);
    if (!keep) view->RemoveEntry(i);
  }
  m_filtered = true;
}

bool CUfwFileDialog::RunDialog(bool save) {
  const char* failure = save ? "Failed to call GetSaveFileName()." : "Failed to call GetOpenFileName().";
  Ufw::IFileDialogBackend* backend = Ufw::FileDialogBackend();
  if (backend == nullptr) {
    UfwTraceHook(failure);
    return false;
  }
  Ufw::FileDialogRequest request;
  request.save = save;
  request.title = m_title;
  for (const char* at = m_filters; *at != '\0';) {
    Ufw::FileDialogFilter filter;
    filter.description = at;
    at += filter.description.size() + 1;
    filter.pattern = at;
    at += filter.pattern.size() + 1;
    request.filters.push_back(filter);
  }
  request.filterIndex = std::max(0, m_startFilterIndex - 1);
  request.fileName = m_fileName;
  request.flags = m_flags;
  request.owner = m_owner;

  const Ufw::FileDialogResult result = backend->Run(request, this);
  OnDialogEnd();
  if (result.outcome == Ufw::FileDialogOutcome::Failed) {
    UfwTraceHook(failure);
    return false;
  }
  if (result.outcome == Ufw::FileDialogOutcome::Chosen) {
    if (!CopyFitting(m_fileName, kPathSize, result.path.c_str())) {
      // The path does not fit the buffer the callers read it from.
      UfwTraceHook(failure);
      return false;
    }
    const char* slash = strrchr(m_fileName, '/');
    CopyFitting(m_fileTitle, kPathSize, slash != nullptr ? slash + 1 : m_fileName);
  }
  m_filterIndex = result.filterIndex;
  // Closed may delete this dialog: nothing of it is touched afterwards.
  CUfwFileDialogListener* listener = m_listener;
  const int userValue = m_userValue;
  if (listener == nullptr) return true;
  if (result.outcome == Ufw::FileDialogOutcome::Chosen) listener->OnFileDialogDone(this, 1, userValue);
  listener->OnFileDialogClosed(this, userValue);
  return true;
}

bool CUfwOpenFileDialog::Setup(CUfwWindow* owner, CUfwFileDialogListener* listener, int userValue) {
  const bool ok = CUfwFileDialog::Setup(owner, listener, userValue);
  m_flags |= Ufw::kFileDialogFileMustExist;
  return ok;
}

bool CUfwOpenFileDialog::GetOneFile() { return RunDialog(false); }

bool CUfwSaveFileDialog::Setup(CUfwWindow* owner, CUfwFileDialogListener* listener, int userValue) {
  const bool ok = CUfwFileDialog::Setup(owner, listener, userValue);
  m_flags |= Ufw::kFileDialogOverwritePrompt | Ufw::kFileDialogPathMustExist;
  return ok;
}

bool CUfwSaveFileDialog::GetOneFile() {
  m_flags |= Ufw::kFileDialogOverwritePrompt;
  return RunDialog(true);
}

bool UfwReplaceExtension(char* name, int size, const char* extension) {
  if (name == nullptr || size <= 0) return false;
  const std::string replaced = Ufw::ReplaceExtension(name, extension != nullptr ? extension : "");
  if (replaced.size() >= static_cast<size_t>(size)) return false;
  memcpy(name, replaced.c_str(), replaced.size() + 1);
  return true;
}

bool UfwStrAppend(char* buffer, int size, const char* text) {
  if (buffer == nullptr || size <= 0) return false;
  const size_t have = strnlen(buffer, static_cast<size_t>(size));
  const size_t add = text != nullptr ? strlen(text) : 0;
  if (have + add >= static_cast<size_t>(size)) return false;
  memcpy(buffer + have, text != nullptr ? text : "", add);
  buffer[have + add] = '\0';
  return true;
}
