#include "editor/pages/GlobalMath.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace PageKit {

std::string NoteName(int note) {
  static constexpr const char* kClasses[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  note = std::clamp(note, 0, 127);
  return std::string(kClasses[note % 12]) + std::to_string(note / 12 - 1);
}

double MasterTuneHz(int cents) { return 440.0 * std::exp2(std::clamp(cents, -50, 50) / 1200.0); }

std::string MasterTuneLabel(int cents) {
  char text[40];
  std::snprintf(text, sizeof text, "Master Tune[%6.2f Hz]", MasterTuneHz(cents));
  return text;
}

std::vector<int> GlobalMenuIdsOf(GlobalPage page) {
  constexpr int S = -1;
  switch (page) {
    case GlobalPage::kSystemMIDI:
    case GlobalPage::kCategoryName: return {1039, S, 1003, 1004, S, 1005, 1006, S, 1007, 1008, 1029, 1030};
    case GlobalPage::kUserScale: return {1039, 1040, S, 1003, 1004, S, 1005, 1006, S, 1007, 1008, 1029, 1030};
    case GlobalPage::kDrumKit:
      return {1041, 1042, 1043, 1044, S, 1003, 1004, S, 1005, 1006, S, 1007, 1008, 1031, 1032};
    case GlobalPage::kArpPattern:
      return {1045, 1046, 1047, 1048, 1049, 1050, S, 1003, 1004, S, 1005, 1006, S, 1007, 1008, 1033, 1034};
    case GlobalPage::kSoftwareSetup: return {1037, 1038, S, 1003, 1004, S, 1005, 1006, S, 1007, 1008};
  }
  return {};
}

int ArpStepSkinIndex(int gate, int toneMode) { return 2 * (gate == kArpLegatoGate ? 1 : 0) + (toneMode == 1 ? 1 : 0); }

bool ParseTypedNumber(const char* text, int* out) {
  if (text == nullptr || out == nullptr) return false;
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text) return false;
  *out = static_cast<int>(std::clamp<long>(value, INT_MIN / 2, INT_MAX / 2));
  return true;
}

std::string ArpPatternNumber(int pattern, int presets) {
  const bool user = pattern >= presets;
  char text[16];
  std::snprintf(text, sizeof text, "%c%03d", user ? 'U' : 'P', user ? pattern - presets : pattern);
  return text;
}

bool ParseArpPatternNumber(const char* text, int shown, int presets, int count, int* pattern) {
  if (text == nullptr || pattern == nullptr) return false;
  while (*text == ' ') ++text;
  bool user = shown >= presets;
  if (*text == 'U' || *text == 'u' || *text == 'P' || *text == 'p') {
    user = *text == 'U' || *text == 'u';
    ++text;
  }
  if (*text < '0' || *text > '9') return false;
  int number = 0;
  if (!ParseTypedNumber(text, &number) || number < 0) return false;
  const int index = user ? presets + number : number;
  if ((!user && number >= presets) || index >= count) return false;
  *pattern = index;
  return true;
}

PortList ComposePortList(const std::vector<std::string>& ports, const std::string& connected,
                         const std::string& stored) {
  PortList list;
  if (!connected.empty()) {
    list.entries = ports;
    const auto it = std::find(ports.begin(), ports.end(), connected);
    list.selected = it != ports.end() ? static_cast<int>(it - ports.begin()) : 0;
    return list;
  }
  if (stored.empty()) {
    list.entries.push_back(kNoPort);
    list.entries.insert(list.entries.end(), ports.begin(), ports.end());
    return list;
  }
  const auto it = std::find(ports.begin(), ports.end(), stored);
  if (it != ports.end()) {
    list.entries = ports;
    list.selected = static_cast<int>(it - ports.begin());
    list.entries[static_cast<size_t>(list.selected)] += kNotConnected;
    return list;
  }
  list.entries.push_back(stored + kNotConnected);
  list.entries.insert(list.entries.end(), ports.begin(), ports.end());
  return list;
}

std::string PortNameToStore(const std::string& entry) {
  if (entry.empty() || entry.find(kNoPort) != std::string::npos || entry.find(kNotConnected) != std::string::npos)
    return {};
  return entry;
}

}  // namespace PageKit
