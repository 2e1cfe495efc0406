#include "standalone/IdlePace.h"

void CIdlePace::Crossed(bool over, uint64_t now) {
  over_ = over;
  if (over) {
    Moved(now);
    return;
  }
  // A held button keeps the pace until it is seen released: a drag may leave the editor.
  moved_ = false;
}

bool CIdlePace::Moved(uint64_t now) {
  const bool wasFast = IsFast(now);
  over_ = true;
  moved_ = true;
  lastMotion_ = now;
  // The buttons are asked for once the motion's hold has run out, not before.
  lastCheck_ = now;
  return !wasFast;
}

bool CIdlePace::WantsButtons(uint64_t now) const {
  return !notices_ && (over_ || held_) && !Moving(now) && now - lastCheck_ >= kButtonCheckMs;
}

bool CIdlePace::ButtonsChanged(bool held, uint64_t now) {
  // Elsewhere on the display, with no drag of ours going on: not ours.
  if (!over_ && !held_) return false;
  const bool wasFast = IsFast(now);
  held_ = held;
  moved_ = true;
  lastMotion_ = now;
  return !wasFast;
}

void CIdlePace::Buttons(bool held, uint64_t now) {
  held_ = held;
  lastCheck_ = now;
}
