#pragma once
// The logic of the Global pages that needs no window: note names, the pitch of A for a
// master tune, the page-menu lists of the Global pages, the look of an arpeggio step and
// the MIDI port lists of the setup page.
#include <string>
#include <vector>

namespace PageKit {

// The Global pages by their place in the Global tab.
enum class GlobalPage : int { kSoftwareSetup, kSystemMIDI, kUserScale, kCategoryName, kDrumKit, kArpPattern };

// "C-1" for 0, "C4" for 60, "G9" for 127; the number is clamped to 0 .. 127 first.
std::string NoteName(int note);
// The pitch of A in Hz for a MASTER TUNE of cents (-50 .. 50, clamped).
double MasterTuneHz(int cents);
// "Master Tune[440.00 Hz]" for the page's label.
std::string MasterTuneLabel(int cents);
// Page-menu command ids of a Global page (-1 a separator), as the page offers them; the
// menu leaves out those it hides.
std::vector<int> GlobalMenuIdsOf(GlobalPage page);

// The skin of an arpeggio step's tone switches: 0 frame circle, 1 solid circle, 2 frame
// square (a legato step, gate 101), 3 solid square; solid in the fixed-note mode.
int ArpStepSkinIndex(int gate, int toneMode);
constexpr int kArpLegatoGate = 101;
constexpr int kArpSteps = 48;
constexpr int kArpTones = 12;

// A decimal number typed into a field; false when the text holds none.
bool ParseTypedNumber(const char* text, int* out);

// An arpeggio pattern's number as the pattern list names it: "P003" for the fourth preset,
// "U005" for the sixth user pattern.
std::string ArpPatternNumber(int pattern, int presets);
// The pattern a typed number names: "U5", "u005" or "P3"; a bare number counts in the bank
// of the pattern shown. False when the text names no pattern of the count.
bool ParseArpPatternNumber(const char* text, int shown, int presets, int count, int* pattern);

// A MIDI port drop-down of the setup page: its entries and the entry selected.
struct PortList {
  std::vector<std::string> entries;
  int selected = 0;
};
constexpr const char* kNoPort = "(none)";
constexpr const char* kNotConnected = " (not connected)";
// With a port connected, the ports with the connected one selected (the first when it is
// not among them); without, the stored name marked as not connected, or "(none)".
PortList ComposePortList(const std::vector<std::string>& ports, const std::string& connected,
                         const std::string& stored);
// The name to store for a chosen entry; empty for "(none)" and the not-connected marks.
std::string PortNameToStore(const std::string& entry);

}  // namespace PageKit
