/*
 * Turns raw keyboard, mouse and drop data into the framework's own terms. Keysyms become virtual
 * key codes through ranges and a table, button presses become single or double click events, and a
 * dropped URI list becomes local file paths. Only the double click detector keeps state between
 * calls; the rest depends on its arguments alone.
 */
#include "ui/platform/InputTranslation.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <cctype>
#include <cstdlib>

namespace Ufw {

// The unshifted keysym is tried first, so Shift+1, typed as '!', still gives the code of '1', 49.
// Keypad keys go by the typed keysym instead, because Num Lock decides their meaning: unshifted
// KP_Home with typed KP_7 gives 103, not Home. When the unshifted keysym has no code, the typed
// one is the fallback.
int VirtualKeyOfKeys(uint32_t unshifted, uint32_t typed) {
  const bool keypad = typed >= XKB_KEY_KP_Space && typed <= XKB_KEY_KP_9;
  const int code = keypad ? 0 : VirtualKeyOfKeysym(unshifted);
  return code != 0 ? code : VirtualKeyOfKeysym(typed);
}

// Returns 0 for a keysym without a code, which VirtualKeyOfKeys relies on for its fallback.
// Letters fold to upper case ('a' gives 65), and contiguous ranges are computed by offset: KP_7 is
// 96 + 7 = 103, F5 is 112 + 4 = 116.
int VirtualKeyOfKeysym(uint32_t keysym) {
  if (keysym >= 'a' && keysym <= 'z') return static_cast<int>(keysym - 'a' + 'A');
  if ((keysym >= 'A' && keysym <= 'Z') || (keysym >= '0' && keysym <= '9')) return static_cast<int>(keysym);
  if (keysym >= XKB_KEY_KP_0 && keysym <= XKB_KEY_KP_9) return 96 + static_cast<int>(keysym - XKB_KEY_KP_0);
  if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F24) return 112 + static_cast<int>(keysym - XKB_KEY_F1);
  switch (keysym) {
    case XKB_KEY_BackSpace: return kVkBack;
    case XKB_KEY_Tab:
    case XKB_KEY_ISO_Left_Tab: return kVkTab;
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter: return kVkReturn;
    // Left and right modifiers share one code, so the side is lost here.
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R: return kVkShift;
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R: return kVkControl;
    case XKB_KEY_Alt_L:
    case XKB_KEY_Alt_R:
    case XKB_KEY_Meta_L:
    case XKB_KEY_Meta_R: return kVkMenu;
    case XKB_KEY_Escape: return kVkEscape;
    case XKB_KEY_space: return kVkSpace;
    case XKB_KEY_Prior:
    case XKB_KEY_KP_Prior: return kVkPrior;
    case XKB_KEY_Next:
    case XKB_KEY_KP_Next: return kVkNext;
    case XKB_KEY_End:
    case XKB_KEY_KP_End: return kVkEnd;
    case XKB_KEY_Home:
    case XKB_KEY_KP_Home: return kVkHome;
    case XKB_KEY_Left:
    case XKB_KEY_KP_Left: return kVkLeft;
    case XKB_KEY_Up:
    case XKB_KEY_KP_Up: return kVkUp;
    case XKB_KEY_Right:
    case XKB_KEY_KP_Right: return kVkRight;
    case XKB_KEY_Down:
    case XKB_KEY_KP_Down: return kVkDown;
    case XKB_KEY_Insert:
    case XKB_KEY_KP_Insert: return kVkInsert;
    case XKB_KEY_Delete:
    case XKB_KEY_KP_Delete: return kVkDelete;
    case XKB_KEY_KP_Multiply: return 106;
    case XKB_KEY_KP_Add: return 107;
    case XKB_KEY_KP_Subtract: return 109;
    case XKB_KEY_KP_Decimal: return 110;
    case XKB_KEY_KP_Divide: return 111;
    // Just the unshifted punctuation is listed; a colon, for example, yields 0.
    case XKB_KEY_semicolon: return 186;
    case XKB_KEY_equal: return 187;
    case XKB_KEY_comma: return 188;
    case XKB_KEY_minus: return 189;
    case XKB_KEY_period: return 190;
    case XKB_KEY_slash: return 191;
    case XKB_KEY_grave: return 192;
    case XKB_KEY_bracketleft: return 219;
    case XKB_KEY_backslash: return 220;
    case XKB_KEY_bracketright: return 221;
    case XKB_KEY_apostrophe: return 222;
    default: return 0;
  }
}

bool DoubleClickDetector::Press(int button, int x, int y, uint32_t timeMs) {
  // The unsigned difference survives the clock wrapping: from 0xFFFFFFF0 to 0x10 is 32 ms. Both
  // the time and distance limits are inclusive.
  const bool isDouble = button == last_.button && static_cast<uint32_t>(timeMs - last_.time) <= timeMs_ &&
                        std::abs(x - last_.x) <= slop_ && std::abs(y - last_.y) <= slop_;
  if (isDouble) {
    // The click after a double click starts afresh.
    last_ = Last{};
  } else {
    // Any press that completes no pair becomes the new reference, whatever its button, so in a
    // quick left, right, left the last press is not a double.
    last_ = Last{button, x, y, timeMs};
  }
  return isDouble;
}

NativeEventType ButtonDownEvent(int button, bool doubleClick) {
  switch (button) {
    case 1: return doubleClick ? NativeEventType::RButtonDblClk : NativeEventType::RButtonDown;
    case 2: return doubleClick ? NativeEventType::MButtonDblClk : NativeEventType::MButtonDown;
    // Every button other than 1 and 2 counts as the left one, here and in ButtonUpEvent, so down
    // and up stay matched.
    default: return doubleClick ? NativeEventType::LButtonDblClk : NativeEventType::LButtonDown;
  }
}

NativeEventType ButtonUpEvent(int button) {
  switch (button) {
    case 1: return NativeEventType::RButtonUp;
    case 2: return NativeEventType::MButtonUp;
    default: return NativeEventType::LButtonUp;
  }
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Not 0, which is a valid digit.
  return -1;
}

// The path of one file URI; false for anything else.
bool PathOfFileUri(std::string_view uri, std::string_view hostName, std::string* path) {
  constexpr std::string_view kScheme = "file:";
  if (uri.size() < kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(uri[i])) != kScheme[i]) return false;
  std::string_view rest = uri.substr(kScheme.size());
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return false;
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost" && (hostName.empty() || host != hostName)) return false;
    rest.remove_prefix(slash);
  }
  if (!rest.starts_with('/')) return false;
  path->clear();
  for (size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    // Tested before decoding, so a bare '?' or '#' ends the path while %3F and %23 stay in it as
    // characters.
    if (c == '?' || c == '#') break;
    if (c == '%') {
      // Both digits must be present: %20 gives 2 * 16 + 0 = 32, a space, while a trailing %2
      // rejects the whole URI.
      if (i + 2 >= rest.size()) return false;
      const int hi = HexDigit(rest[i + 1]), lo = HexDigit(rest[i + 2]);
      if (hi < 0 || lo < 0) return false;
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    // Checked after decoding, so %00 is refused too; it would cut the path short wherever it is
    // used as a C string.
    if (c == '\0') return false;
    path->push_back(c);
  }
  return true;
}

}  // namespace

// Entries that are not acceptable file URIs are skipped without failing the list. The order is
// kept, and so are duplicates.
std::vector<std::string> FilePathsOfUriList(std::string_view list, std::string_view hostName) {
  std::vector<std::string> paths;
  while (!list.empty()) {
    const size_t end = list.find('\n');
    std::string_view line = list.substr(0, end);
    list = end == std::string_view::npos ? std::string_view{} : list.substr(end + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\0')) line.remove_suffix(1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;
    // A fresh string for each line, since a rejected URI may leave a partial path in it.
    std::string path;
    if (PathOfFileUri(line, hostName, &path)) paths.push_back(std::move(path));
  }
  return paths;
}

}  // namespace Ufw
