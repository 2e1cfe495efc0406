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

constexpr MainTabPage::Family kC = MainTabPage::kCombination, kM = MainTabPage::kMulti, kP = MainTabPage::kProgram;

constexpr MainPageRow kCombi[] = {
    {"Play", kC, Make<CombiPlayLayer>},
    {"Tone Adjust", kC, Make<CombiToneAdjustLayer>},
    {"Timbre Param", kC, Make<CombiTimbreParamLayer>},
    {"MIDI Filter", kC, Make<CombiMIDIFilterLayer>},
    {"Key/Vel Zone", kC, Make<CombiKeyVelZoneLayer>},
    {"Arp Controls", kC, Make<CombiArpControlsLayer>},
    {"Insert FX", kC, Make<CombiInsertFXLayer>},
    {"Master FX", kC, Make<CombiMasterFXLayer>},
};

constexpr MainPageRow kMulti[] = {
    {"Play", kM, Make<MultiPlayLayer>},
    {"Tone Adjust", kM, Make<MultiToneAdjustLayer>},
    {"Track Param", kM, Make<MultiTrackParamLayer>},
    {"MIDI Filter", kM, Make<MultiMIDIFilterLayer>},
    {"Key/Vel Zone", kM, Make<MultiKeyVelZoneLayer>},
    {"Arp Controls", kM, Make<MultiArpControlsLayer>},
    {"Insert FX", kM, Make<MultiInsertFXLayer>},
    {"Master FX", kM, Make<MultiMasterFXLayer>},
};

constexpr MainPageRow kProg[] = {
    {"Play", kP, Make<ProgPlayLayer>},
    {"Basic", kP, Make<ProgBasicLayer>},
    {"Pitch", kP, Make<ProgPitchLayer>},
    {"LFOs", kP, Make<ProgLFOsLayer>},
    {"Filter1", kP, MakeFilter<0>},
    {"Filter2", kP, MakeFilter<1>},
    {"Amp", kP, Make<ProgAmpLayer>},
    {"Arp Controls", kP, Make<ProgArpControlsLayer>},
    {"Insert FX", kP, Make<ProgInsertFXLayer>},
    {"Master FX", kP, Make<ProgMasterFXLayer>},
};

constexpr MainPageRow kGlobal[] = {
    {"Software Setup", MainTabPage::kGlobalSoftwareSetup, Make<GlobalSoftwareSetupLayer>},
    {"System/MIDI", MainTabPage::kGlobalSystem, Make<GlobalSystemMIDILayer>},
    {"User Scale", MainTabPage::kGlobalUserScale, Make<GlobalUserScaleLayer>},
    {"Category Name", MainTabPage::kGlobalSystem, Make<GlobalCategoryNameLayer>},
    {"Drum Kit", MainTabPage::kGlobalDrumKit, Make<GlobalDrumKitLayer>},
    {"Arpeggio Pattern", MainTabPage::kGlobalArpPattern, Make<GlobalArpeggioPatternLayer>},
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
  const MainPageRow& row = rows[static_cast<size_t>(index)];
  if (row.make != nullptr) return row.make(synth);
  return new MainTabPage(synth, row.name, row.family);
}
