#include "editor/mainwindow/MainPages.h"

#include "editor/mainwindow/BackgroundLayer.h"
#include "editor/pages/combimulti/CombiMultiPages.h"
#include "editor/pages/global/GlobalArpeggioPatternLayer.h"
#include "editor/pages/global/GlobalDrumKitLayer.h"
#include "editor/pages/global/GlobalSettingsPages.h"
#include "editor/pages/global/GlobalSoftwareSetupLayer.h"
#include "editor/pages/program/ProgEditPages.h"
#include "editor/pages/program/ProgPlayPages.h"

using namespace Q27Q0;

namespace {

template <typename Page>
CTabPageLayer* Make(IRemoteSynth* synth) {
  return new Page(synth);
}

template <int Oscillator>
CTabPageLayer* MakeFilter(IRemoteSynth* synth) {
  return new ProgFilterLayer(synth, Oscillator);
}

constexpr MainPageRow kCombi[] = {
    {"Play", Make<CombiPlayLayer>},
    {"Tone Adjust", Make<CombiToneAdjustLayer>},
    {"Timbre Param", Make<CombiTimbreParamLayer>},
    {"MIDI Filter", Make<CombiMIDIFilterLayer>},
    {"Key/Vel Zone", Make<CombiKeyVelZoneLayer>},
    {"Arp Controls", Make<CombiArpControlsLayer>},
    {"Insert FX", Make<CombiInsertFXLayer>},
    {"Master FX", Make<CombiMasterFXLayer>},
};

constexpr MainPageRow kMulti[] = {
    {"Play", Make<MultiPlayLayer>},
    {"Tone Adjust", Make<MultiToneAdjustLayer>},
    {"Track Param", Make<MultiTrackParamLayer>},
    {"MIDI Filter", Make<MultiMIDIFilterLayer>},
    {"Key/Vel Zone", Make<MultiKeyVelZoneLayer>},
    {"Arp Controls", Make<MultiArpControlsLayer>},
    {"Insert FX", Make<MultiInsertFXLayer>},
    {"Master FX", Make<MultiMasterFXLayer>},
};

constexpr MainPageRow kProg[] = {
    {"Play", Make<ProgPlayLayer>},
    {"Basic", Make<ProgBasicLayer>},
    {"Pitch", Make<ProgPitchLayer>},
    {"LFOs", Make<ProgLFOsLayer>},
    {"Filter1", MakeFilter<0>},
    {"Filter2", MakeFilter<1>},
    {"Amp", Make<ProgAmpLayer>},
    {"Arp Controls", Make<ProgArpControlsLayer>},
    {"Insert FX", Make<ProgInsertFXLayer>},
    {"Master FX", Make<ProgMasterFXLayer>},
};

constexpr MainPageRow kGlobal[] = {
    {"Software Setup", Make<GlobalSoftwareSetupLayer>},
    {"System/MIDI", Make<GlobalSystemMIDILayer>},
    {"User Scale", Make<GlobalUserScaleLayer>},
    {"Category Name", Make<GlobalCategoryNameLayer>},
    {"Drum Kit", Make<GlobalDrumKitLayer>},
    {"Arpeggio Pattern", Make<GlobalArpeggioPatternLayer>},
};

}  // namespace

std::span<const MainPageRow> MainPagesOf(int place) {
  switch (place) {
    case BackgroundLayer::kPlaceCombi: return kCombi;
    case BackgroundLayer::kPlaceMulti: return kMulti;
    case BackgroundLayer::kPlaceProg: return kProg;
    case BackgroundLayer::kPlaceGlobal: return kGlobal;
    default: return {};
  }
}

CTabPageLayer* CreateMainPage(int place, int index, IRemoteSynth* synth) {
  const std::span<const MainPageRow> rows = MainPagesOf(place);
  if (index < 0 || static_cast<size_t>(index) >= rows.size()) return nullptr;
  return rows[static_cast<size_t>(index)].make(synth);
}
