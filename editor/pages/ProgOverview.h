#pragma once
// What the overview panes under the Program play page show of the current program: the
// texts, the enabled state of the second oscillator's panes, and the points of the three
// mini graphs, computed from the program-edit section's values and texts.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/controls/CRWCtrlGraph.h"

namespace PageKit {

// Control ids of the panes.
enum OverviewId : int {
  kOverviewOscMode = 40,
  kOverviewPitchEG = 42,
  kOverviewHiSample = 43,  // + 12 for the second oscillator, and so on
  kOverviewLowSample = 44,
  kOverviewLfo1 = 45,
  kOverviewLfo1Freq = 46,
  kOverviewLfo2 = 47,
  kOverviewLfo2Freq = 48,
  kOverviewFilterTitle = 49,
  kOverviewFilterType = 50,
  kOverviewAmpLevel = 51,
  kOverviewAmpPan = 52,
  kOverviewFilterGraph = 53,
  kOverviewAmpEG = 54,
  kOverviewOscStride = 12,
  kOverviewInsertFX = 67,
  kOverviewMFX1 = 68,
  kOverviewMFX2 = 69,
};

// The program-edit section as the fill reads it.
struct OverviewSource {
  std::function<int32_t(int id)> value;
  std::function<std::string(int id)> text;
  std::function<uint32_t(int id)> flags;  // the row's definition flags
};

struct OverviewText {
  int id;
  std::string text;
};
struct OverviewGraph {
  int id;
  bool filter;     // a filter graph, else an envelope
  int filterType;  // filter graphs: 0 one handle, 1 two
  std::vector<EnvelopePoint> points;
};
struct OverviewFill {
  std::vector<OverviewText> texts;
  std::vector<std::pair<int, bool>> enabled;  // control id, enabled
  std::vector<OverviewGraph> graphs;
};

OverviewFill ComposeOverview(const OverviewSource& source);

// What a click on a pane opens: a page of the Program strip and the lower tab of that page.
struct OverviewJump {
  int page;
  int lowerTab;
};
// The panes' jump codes; the second oscillator's panes are those of the first + 5.
enum OverviewJumpCode : int {
  kJumpBasic = -1,
  kJumpPitchEG = 1,
  kJumpOsc = 2,
  kJumpLfo1 = 3,
  kJumpLfo2 = 4,
  kJumpFilter = 5,
  kJumpAmp = 6,
  kJumpOscStride = 5,
  kJumpInsertFX = 12,
  kJumpMasterFX = 13,
  kJumpMasterEQ = 14,
};
// The jump of a pane clicked dy pixels below its top; an unknown code opens the Basic page.
OverviewJump OverviewJumpOf(int code, int dy);

}  // namespace PageKit
