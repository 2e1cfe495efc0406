#pragma once
// What a control with typed entry shares: the edit engine it hosts, typing started on a
// key-focus order and ended by Enter (reported), Escape or the loss of the keyboard, the
// caret's blink, and the keys that go to the engine while typing.
#include <string>

#include "ui/core/CUfwControl.h"
#include "ui/core/CUfwEditTextEngine.h"

class CUfwTypedEntryControl : public CUfwControl, public CUfwEditTextEngineListener {
 public:
  // The engine's colours until the control's maker sets its own.
  static constexpr uint32_t kEngineSelection = 0x7F7F7F7F;
  static constexpr uint32_t kEngineText = 0xFFFFFFFF;

  // Advances the caret's blink while typing.
  void Redraw(int elapsedMs) override;
  bool HandleChar(int character) override;
  void HandleKeyFocusKilled() override;

  // CUfwEditTextEngineListener
  void OnRedrawNeeded(CUfwEditTextEngine*) override { m_needsRedraw = true; }
  // The typed text goes to the page, then typing ends.
  void OnEnter(CUfwEditTextEngine*) override;
  void OnEscape(CUfwEditTextEngine*) override;

  CUfwEditTextEngine& GetEngine() { return m_engine; }
  bool IsTyping() const { return m_editing; }

 protected:
  CUfwTypedEntryControl();

  // Typing with text, all of it selected, holding the keyboard with order.
  void StartTyping(const std::string& text, int order);
  void EndTyping();
  // While typing, control codes and Delete go to the engine; answers whether typing.
  bool TypingKey(UfwFocusKeyCode code, UfwKeyModifiers mods);
  // What the page hears on Enter.
  virtual std::string TypedText() { return m_engine.GetText(); }

  CUfwEditTextEngine m_engine;
  bool m_editing = false;
};
