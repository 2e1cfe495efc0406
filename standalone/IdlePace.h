#pragma once
// The pace of the editor's idle. The plug-in reads its own window events only in the
// idle, on a connection the host cannot see. What the host does see: the pointer
// crossing into and out of the editor, the pointer moving over it (the host selects
// motion on the editor's windows too) and, when it asks the server, whether a button is
// held (during a drag the plug-in holds the pointer and its motion reaches the plug-in
// alone; the keyboard extension tells of every press and release, or else the host
// asks). So the idle comes every audio block while the pointer moves or presses over the
// editor, for a short while after, and while a button is held; otherwise at the frame's
// period. A key with the pointer resting waits at most one slow period.
//
// Times are the message loop's milliseconds.
#include <cstdint>

class CIdlePace {
 public:
  static constexpr uint32_t kSlowMs = 50;
  static constexpr uint32_t kFastMs = 10;
  // How long the fast pace outlasts the last motion.
  static constexpr uint64_t kMotionHoldMs = 250;
  // How often the buttons are asked for while motion does not keep the pace fast and the
  // pointer rests over the editor (a press there may start a drag) or a button was held.
  static constexpr uint64_t kButtonCheckMs = 200;

  // The pointer came over the editor (it moved there) or left it.
  void Crossed(bool over, uint64_t now);
  // The pointer moved over the editor. True when the pace just turned fast: the plug-in
  // should have its idle at once.
  bool Moved(uint64_t now);
  // After an idle: whether to ask the server now whether a button is held. Never once
  // the server tells of every change of the buttons (ButtonNotices).
  bool WantsButtons(uint64_t now) const;
  void Buttons(bool held, uint64_t now);
  // The server tells of every change of the buttons from now on.
  void ButtonNotices() { notices_ = true; }
  // A button was pressed or released somewhere on the display; a change over the
  // editor or ending a drag begun there is activity as motion is. True when the pace
  // just turned fast: the plug-in should have its idle at once.
  bool ButtonsChanged(bool held, uint64_t now);
  uint32_t PeriodMs(uint64_t now) const { return IsFast(now) ? kFastMs : kSlowMs; }
  bool IsFast(uint64_t now) const { return held_ || Moving(now); }
  // Whether pointer input may have reached the editor: it moves or presses there (or a
  // drag goes on), or, without notices of the buttons, the pointer rests over it and a
  // click may have gone unseen.
  bool InputMayReach(uint64_t now) const { return IsFast(now) || (over_ && !notices_); }

 private:
  bool Moving(uint64_t now) const { return moved_ && now - lastMotion_ < kMotionHoldMs; }

  bool over_ = false;
  bool moved_ = false;
  bool held_ = false;
  bool notices_ = false;
  uint64_t lastMotion_ = 0;
  uint64_t lastCheck_ = 0;
};
