// The Global pages in an editor window on a real X server with the factory data; a
// screenshot of each.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "synth/ISection.h"

#include "editor/pages/GlobalArpeggioPatternLayer.h"
#include "editor/pages/GlobalDrumKitLayer.h"
#include "editor/pages/GlobalSettingsPages.h"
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

}  // namespace
}  // namespace UfwX11Test
