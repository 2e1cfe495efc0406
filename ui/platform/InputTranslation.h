#pragma once
// Pieces of input translation that do not need a display: key symbols to virtual-key
// codes, the double clicks that X does not make itself, and the file list of a drag.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/platform/NativeWindow.h"

namespace Ufw {

// Virtual-key codes the framework reads.
enum : int {
  kVkBack = 8,
  kVkTab = 9,
  kVkReturn = 13,
  kVkShift = 16,
  kVkControl = 17,
  kVkMenu = 18,
  kVkEscape = 27,
  kVkSpace = 32,
  kVkPrior = 33,
  kVkNext = 34,
  kVkEnd = 35,
  kVkHome = 36,
  kVkLeft = 37,
  kVkUp = 38,
  kVkRight = 39,
  kVkDown = 40,
  kVkInsert = 45,
  kVkDelete = 46,
};

// The local paths of a "text/uri-list" (lines of URIs, '#' lines are comments): file URIs
// of this machine, percent-decoded, in order. Other URIs and malformed ones are left out.
std::vector<std::string> FilePathsOfUriList(std::string_view list, std::string_view hostName = {});

// The virtual-key code of an X key symbol (letters upper case, digits, keypad, function
// keys, punctuation of a US layout); 0 for keys the framework has no code for.
int VirtualKeyOfKeysym(uint32_t keysym);
// The virtual-key code of a pressed key from its unshifted symbol, as a layout's key codes
// are (Shift+1 is still the key 1), except on the keypad, where NumLock picks digits or
// movement, so the symbol the key types now decides; the typed symbol when the unshifted
// one has no code.
int VirtualKeyOfKeys(uint32_t unshifted, uint32_t typed);

// Turns the second press of a button, soon enough after the first and near it, into a
// double click, as the other window system does by itself: Down, Up, DblClk, Up. A third
// press is a plain Down again.
class DoubleClickDetector {
 public:
  static constexpr uint32_t kDefaultTimeMs = 500;
  static constexpr int kDefaultSlop = 2;  // pixels either way: a 4 x 4 box around the first press

  explicit DoubleClickDetector(uint32_t timeMs = kDefaultTimeMs, int slop = kDefaultSlop)
      : timeMs_(timeMs), slop_(slop) {}

  // button 0 left, 1 right, 2 middle. True when this press is a double click.
  bool Press(int button, int x, int y, uint32_t timeMs);
  void Reset() { last_ = Last{}; }

 private:
  struct Last {
    int button = -1;
    int x = 0, y = 0;
    uint32_t time = 0;
  };
  uint32_t timeMs_;
  int slop_;
  Last last_;
};

// LButtonDown, RButtonDown, MButtonDown (or the DblClk forms) and the Up forms by button.
NativeEventType ButtonDownEvent(int button, bool doubleClick);
NativeEventType ButtonUpEvent(int button);

}  // namespace Ufw
