// The Global arpeggio pattern page in the editor against the simulated instrument: the
// pattern it shows is the current sound's, wherever it shows, and a pattern chosen there
// goes to the instrument as a change of the sound.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/pages/global/GlobalArpeggioPatternLayer.h"
#include "editor/pages/global/GlobalMath.h"
#include "synth/image/DataImageLayout.h"
#include "synth/link/SysExMessages.h"
#include "tests/browsers/BrowserFixture.h"

namespace BrowserTest {
namespace {

constexpr ParamId kProgramPattern = 0x1D00, kPlayPattern = 0x0200;
constexpr uint32_t kProgramPatternByte = 98;  // where a program keeps its pattern number

class ArpPatternShown : public BrowserFixture {
 protected:
  GlobalArpeggioPatternLayer* PatternPage() {
    CTabControl* global = main->GetMainTab(BackgroundLayer::kPlaceGlobal);
    global->SelectTab(5);
    Tick(3);
    return dynamic_cast<GlobalArpeggioPatternLayer*>(global->GetPage(5)->GetPageLayer());
  }
  // The control of the Program play page bound to id.
  CUfwControl* PlayPageControl(ParamId id) {
    auto* play = dynamic_cast<QESynthLayer*>(main->GetMainTab(BackgroundLayer::kPlaceProg)->GetPage(0)->GetPageLayer());
    for (int i = 0; play != nullptr && i < play->GetControlCount(); ++i)
      if (play->FindBinding(play->GetControl(i)).id == id) return play->GetControl(i);
    return nullptr;
  }
  // The page's number field, list and grid all show pattern.
  void ExpectShows(GlobalArpeggioPatternLayer* page, int pattern) {
    EXPECT_EQ(std::string(static_cast<const char*>(
                  page->FindControl(GlobalArpeggioPatternLayer::kPatternField, 0)->GetText())),
              PageKit::ArpPatternNumber(pattern, GlobalArpeggioPatternLayer::kPresets));
    EXPECT_EQ(page->FindControl(GlobalArpeggioPatternLayer::kPatternList, 0)->GetValue(), pattern);
    EXPECT_EQ(synth->GetArpPatternSection()->GetSelection().item, pattern) << "the grid's pattern";
  }
  // The section codes of the parameter changes of id to value the instrument received.
  std::vector<int> CodesOf(const std::vector<TestSupport::Bytes>& received, ParamId id, int value) {
    std::vector<int> codes;
    for (const TestSupport::Bytes& m : received)
      if (m.size() >= 13 && m[4] == 0x41 && m[7] == ((id >> 8) & 0x7F) && m[9] == (id & 0x7F) &&
          Get14(m[10], m[11]) == value)
        codes.push_back(m[5]);
    return codes;
  }
};

TEST_F(ArpPatternShown, OnePatternShowsEverywhereAndItIsTheSoundsOwn) {
  OpenEditor();
  SetMode(kModeProgramPlay);
  ISection* program = synth->GetSoundSection(kSectionProgEdit);
  const int held = program->GetValue(kProgramPattern);
  SetMode(kModeGlobal);
  GlobalArpeggioPatternLayer* page = PatternPage();
  ASSERT_NE(page, nullptr);
  ExpectShows(page, held);

  // Chosen on the page: the program holds it and the instrument hears of it as a change
  // of the program, not of its global settings.
  const int chosen = held == 12 ? 13 : 12;
  sim->ClearReceived();
  page->OnControlValueChanged(page->FindControl(GlobalArpeggioPatternLayer::kPatternList, 0), chosen);
  Tick(5);
  ExpectShows(page, chosen);
  EXPECT_EQ(program->GetValue(kProgramPattern), chosen);
  EXPECT_TRUE(sim->WaitFor([&](const auto& received) { return !CodesOf(received, kPlayPattern, chosen).empty(); }));
  EXPECT_EQ(CodesOf(sim->Received(), kPlayPattern, chosen), std::vector<int>{kCodeProgPlay});
  EXPECT_TRUE(CodesOf(sim->Received(), GlobalArpeggioPatternLayer::kPatternNo, chosen).empty());
  // Program play shows it.
  SetMode(kModeProgramPlay);
  Tick(5);
  CUfwControl* played = PlayPageControl(kPlayPattern);
  ASSERT_NE(played, nullptr);
  EXPECT_EQ(played->GetValue(), chosen);

  // The instrument's data come back while the page shows, its program holding another
  // pattern (chosen on its panel): that one is shown, and the page's last choice is not
  // written over it.
  SetMode(kModeGlobal);
  int panel = 30;
  while (panel == held || panel == chosen) ++panel;
  sim->Between([&] { sim->Memory()[kCurProgramOffset + kProgramPatternByte] = static_cast<uint8_t>(panel); });
  ASSERT_TRUE(synth->ExecCommand(CMD_RECEIVEALL, -1, 0, 0, 0));
  Tick(5);
  EXPECT_EQ(program->GetValue(kProgramPattern), panel);
  ExpectShows(page, panel);
}

}  // namespace
}  // namespace BrowserTest
