// The Global pages in an editor window on a real X server with the factory data; a
// screenshot of each.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "synth/sections/ISection.h"
#include "base/MIDIIO_Virtual.h"
#include "base/dialogs/MessageBox.h"

#include "editor/pages/global/GlobalArpeggioPatternLayer.h"
#include "editor/pages/global/GlobalDrumKitLayer.h"
#include "editor/pages/global/GlobalSettingsPages.h"
#include "editor/pages/global/GlobalSoftwareSetupLayer.h"
#include "tests/pages_x11/PagesX11Fixture.h"

namespace UfwX11Test {
namespace {

using GlobalPagesX11 = PagesX11;

TEST_F(GlobalPagesX11, EveryGlobalPage) {
  struct Page {
    const char* name;
    std::function<std::unique_ptr<CTabPageLayer>(IRemoteSynth*)> make;
  };
  const Page kPages[] = {
      {"software-setup", [](IRemoteSynth* s) { return std::make_unique<GlobalSoftwareSetupLayer>(s); }},
      {"system-midi", [](IRemoteSynth* s) { return std::make_unique<GlobalSystemMIDILayer>(s); }},
      {"user-scale", [](IRemoteSynth* s) { return std::make_unique<GlobalUserScaleLayer>(s); }},
      {"category-name", [](IRemoteSynth* s) { return std::make_unique<GlobalCategoryNameLayer>(s); }},
      {"drum-kit", [](IRemoteSynth* s) { return std::make_unique<GlobalDrumKitLayer>(s); }},
      {"arpeggio-pattern", [](IRemoteSynth* s) { return std::make_unique<GlobalArpeggioPatternLayer>(s); }},
  };
  for (const Page& p : kPages) {
    SCOPED_TRACE(p.name);
    Open(p.make(synth.get()));
    ASSERT_TRUE(Settle());
    Screenshot(std::string("global-") + p.name + ".png");
    Close();
  }
}

TEST_F(GlobalPagesX11, AUserArpeggioPatternWithStepsOnAndALegatoStep) {
  IGlobalArraySection* patterns = synth->GetArpPatternSection();
  patterns->Select(12, 0);
  patterns->SetValue(0x02, 16);  // LENGTH
  patterns->SetValue(0x03, 1);   // fixed notes
  for (int s = 0; s < 16; ++s) {
    patterns->SetValue(s * 256 + 10 + (s % 4) * 3, 1);
    patterns->SetValue(s * 256 + 10 + 11 - s % 6, 1);
    patterns->SetValue(s * 256 + 7, s == 5 ? 101 : 60);
  }
  Open(std::make_unique<GlobalArpeggioPatternLayer>(synth.get()));
  ASSERT_TRUE(Settle());
  Screenshot("global-arpeggio-pattern-user.png");
  Close();
}

TEST_F(GlobalPagesX11, TheSetupPageWithPortsAndAStoredPortNotConnected) {
  auto keys = MIDIIO_Virtual::CreatePortPair("USB Keys MIDI 1");
  auto q70 = MIDIIO_Virtual::CreatePortPair("Q70 MIDI 1");
  synth->SetMIDIInName("Q70 MIDI 1");
  synth->SetMIDIOutName("Gone Interface Port 2");
  Ufw::ScriptedMessageBoxes boxes;
  Ufw::ScopedMessageBoxBackend scope(boxes);
  boxes.Script(Ufw::MessageBoxAnswer::Ok);  // the instrument is not found
  EXPECT_FALSE(synth->Connect(false, false));  // nothing answers; the ports are listed
  Open(std::make_unique<GlobalSoftwareSetupLayer>(synth.get()));
  ASSERT_TRUE(Settle());
  Screenshot("global-software-setup-ports.png");
  Close();
}

}  // namespace
}  // namespace UfwX11Test
