#include "editor/pages/ProgOverview.h"

#include "editor/pages/PageMath.h"

namespace PageKit {

namespace {

// Parameter ids of one oscillator: the first and the second.
struct OscIds {
  int hiSample, lowSample, lfo1Wave, lfo1Freq, lfo2Wave, lfo2Freq;
  int filterType, resonance, freqA, freqB, ampLevel, ampPan, ampEG;
};
constexpr OscIds kOsc[2] = {
    {0x0201, 0x0206, 0x0300, 0x0302, 0x0400, 0x0402, 0x0600, 0x0602, 0x0700, 0x0800, 0x0B00, 0x0E00, 0x0C00},
    {0x0F01, 0x0F06, 0x1000, 0x1002, 0x1100, 0x1102, 0x1300, 0x1302, 0x1400, 0x1500, 0x1800, 0x1B00, 0x1900},
};
constexpr int kOscMode = 0x0001, kDouble = 1, kDrums = 2;

}  // namespace

OverviewFill ComposeOverview(const OverviewSource& src) {
  OverviewFill fill;
  auto text = [&](int id, std::string t) { fill.texts.push_back({id, std::move(t)}); };
  const int mode = src.value(kOscMode);
  text(kOverviewOscMode, "OSC MODE : " + src.text(kOscMode));

  // The constant levels and times go through the same scaling as the parameters.
  auto pitch = [&](int index, int level, int time) { return EnvelopePoint{index, level + 99, 2 * time}; };
  fill.graphs.push_back({kOverviewPitchEG, false, 0,
                         {pitch(0, src.value(0x0100), 0), pitch(1, src.value(0x0102), src.value(0x0101)),
                          pitch(2, 0, src.value(0x0103)), pitch(3, 0, 99), pitch(4, 0, 0),
                          pitch(5, src.value(0x0105), src.value(0x0104))}});

  for (int k = 0; k < 2; ++k) {
    const OscIds& p = kOsc[k];
    const int o = kOverviewOscStride * k;
    // The second oscillator's panes take part only in Double mode.
    const bool panes = k == 0 || mode == kDouble;
    if (k == 1) {
      for (int id = 55; id <= 66; ++id) {
        if (id != 55 && id != 56) fill.enabled.push_back({id, panes});
      }
    }
    // A drum program plays one kit: it shows once, in the high sample's place.
    const bool drums = mode == kDrums;
    text(kOverviewHiSample + o, (drums ? "D:" : "H:") + src.text(p.hiSample));
    text(kOverviewLowSample + o, drums ? std::string() : "L:" + src.text(p.lowSample));
    fill.enabled.push_back({kOverviewHiSample + o, panes && (src.flags(p.hiSample) & 3) == 0});
    fill.enabled.push_back({kOverviewLowSample + o, panes && !drums && (src.flags(p.lowSample) & 3) == 0});

    text(kOverviewLfo1 + o, src.text(p.lfo1Wave));
    text(kOverviewLfo1Freq + o, "(Freq:" + src.text(p.lfo1Freq) + ")");
    text(kOverviewLfo2 + o, src.text(p.lfo2Wave));
    text(kOverviewLfo2Freq + o, "(Freq:" + src.text(p.lfo2Freq) + ")");

    const int type = src.value(p.filterType);
    text(kOverviewFilterTitle + o, "Type :");
    text(kOverviewFilterType + o, type == 0 ? std::string("LPF+RES") : src.text(p.filterType));
    text(kOverviewAmpLevel + o, "Lvl:" + src.text(p.ampLevel));
    text(kOverviewAmpPan + o, "Pan:" + src.text(p.ampPan));

    // The same handles as the Filter page's graph, so both pictures agree.
    const FilterView view =
        MapFilterView(type == 0 ? 0 : 1, src.value(p.resonance), src.value(p.freqA), src.value(p.freqB));
    fill.graphs.push_back({kOverviewFilterGraph + o, true, view.filterType,
                           std::vector<EnvelopePoint>(view.handles, view.handles + view.handleCount)});

    const int e = p.ampEG;
    auto amp = [&](int index, int level, int time) { return EnvelopePoint{index, 2 * level, 2 * time}; };
    fill.graphs.push_back({kOverviewAmpEG + o, false, 2,
                           {amp(0, src.value(e + 0), 0), amp(1, src.value(e + 2), src.value(e + 1)),
                            amp(2, src.value(e + 4), src.value(e + 3)), amp(3, src.value(e + 6), src.value(e + 5)),
                            amp(4, src.value(e + 6), 99), amp(5, 0, src.value(e + 7))}});
  }
  text(kOverviewInsertFX, src.text(0x1E00));
  text(kOverviewMFX1, src.text(0x2000));
  text(kOverviewMFX2, src.text(0x2001));
  return fill;
}

OverviewJump OverviewJumpOf(int code, int dy) {
  // The Master FX pane holds the two effects: its upper part opens the first one's tab.
  constexpr int kMasterFX2Top = 35;
  switch (code) {
    case kJumpPitchEG: return {2, 4};
    case kJumpOsc: return {1, 1};
    case kJumpLfo1: return {3, 0};
    case kJumpLfo2: return {3, 1};
    case kJumpFilter: return {4, 0};
    case kJumpAmp: return {6, 0};
    case kJumpOsc + kJumpOscStride: return {1, 2};
    case kJumpLfo1 + kJumpOscStride: return {3, 2};
    case kJumpLfo2 + kJumpOscStride: return {3, 3};
    case kJumpFilter + kJumpOscStride: return {5, 0};
    case kJumpAmp + kJumpOscStride: return {6, 3};
    case kJumpInsertFX: return {8, 1};
    case kJumpMasterFX: return {9, dy < kMasterFX2Top ? 1 : 2};
    case kJumpMasterEQ: return {9, 3};
    default: return {1, 0};
  }
}

}  // namespace PageKit
