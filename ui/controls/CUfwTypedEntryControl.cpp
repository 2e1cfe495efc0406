#include "ui/controls/CUfwTypedEntryControl.h"

// The arrow keys step a knob or a value bar, so a click hands it the keyboard.
CUfwTypedEntryControl::CUfwTypedEntryControl() : m_engine(this, CUfwEditTextEngine::kMinCapacity) {
  m_focusable = true;
}

void CUfwTypedEntryControl::Redraw(int) {
  if (m_editing) m_engine.BlinkStep();
  Update(false, false);
}

bool CUfwTypedEntryControl::HandleChar(int character) {
  if (!m_editing) return false;
  m_engine.HandleChar(character);
  return true;
}

void CUfwTypedEntryControl::HandleKeyFocusKilled() {
  if (m_editing) EndTyping();
}

bool CUfwTypedEntryControl::TypingKey(UfwFocusKeyCode code, UfwKeyModifiers mods) {
  if (!m_editing) return false;
  if (code < 32 || code == kUfwKeyDelete) m_engine.HandleKey(code, mods);
  return true;
}

void CUfwTypedEntryControl::StartTyping(const std::string& text, int order) {
  if (m_keyFocusOrder != order || !HasKeyFocus()) JoinKeyFocusOrder(order);
  m_editing = true;
  m_engine.SetText(text.c_str());
  m_engine.SetSelection(0, m_engine.GetLength());
  m_needsRedraw = true;
}

void CUfwTypedEntryControl::EndTyping() {
  // Cleared first: leaving the order kills the key focus, which ends typing again.
  m_editing = false;
  m_engine.EndDrag();
  LeaveKeyFocusOrder();
  m_needsRedraw = true;
}

void CUfwTypedEntryControl::OnEnter(CUfwEditTextEngine*) {
  if (!m_editing) return;
  const std::string typed = TypedText();
  if (m_listener != nullptr) m_listener->OnControlTextChanged(this, typed.c_str());
  if (m_editing) EndTyping();
}

void CUfwTypedEntryControl::OnEscape(CUfwEditTextEngine*) {
  if (m_editing) EndTyping();
}
