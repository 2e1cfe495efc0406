// The program edit pages in an editor window on a real X server, with a single, a double
// and a drum program of the factory data; a screenshot of each.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "editor/pages/ProgEditPages.h"
#include "tests/pages/FactoryPrograms.h"
#include "tests/pages_x11/PagesX11Fixture.h"

namespace UfwX11Test {
namespace {

using ProgPagesX11 = PagesX11;

TEST_F(ProgPagesX11, EveryPageWithASingleADoubleAndADrumProgram) {
  struct Page {
    const char* name;
    std::function<std::unique_ptr<ProgEditLayer>(IRemoteSynth*)> make;
  };
  const Page kPages[] = {
      {"basic", [](IRemoteSynth* s) { return std::make_unique<ProgBasicLayer>(s); }},
      {"pitch", [](IRemoteSynth* s) { return std::make_unique<ProgPitchLayer>(s); }},
      {"lfos", [](IRemoteSynth* s) { return std::make_unique<ProgLFOsLayer>(s); }},
      {"filter1", [](IRemoteSynth* s) { return std::make_unique<ProgFilterLayer>(s, 0); }},
      {"filter2", [](IRemoteSynth* s) { return std::make_unique<ProgFilterLayer>(s, 1); }},
      {"amp", [](IRemoteSynth* s) { return std::make_unique<ProgAmpLayer>(s); }},
  };
  const char* kModes[] = {"single", "double", "drums"};
  for (int mode = 0; mode < 3; ++mode) {
    ASSERT_TRUE(PageTest::SelectFactoryProgram(synth.get(), mode)) << kModes[mode];
    for (const Page& p : kPages) {
      SCOPED_TRACE(std::string(p.name) + " " + kModes[mode]);
      Open(p.make(synth.get()));
      ASSERT_TRUE(Settle());
      Screenshot(std::string("prog-") + p.name + "-" + kModes[mode] + ".png");
      Close();
    }
  }
}

}  // namespace
}  // namespace UfwX11Test
