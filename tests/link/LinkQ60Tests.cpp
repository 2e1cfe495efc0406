#include <gtest/gtest.h>

#include "synth/link/SysExMessages.h"
#include "tests/link/LinkFixture.h"

namespace LinkTest {
namespace {

using namespace Q27Q0;

class LinkQ60 : public LinkFixture {
 protected:
  LinkQ60() : LinkFixture(kModelQ60) {}
};

TEST_F(LinkQ60, TheQ60TransfersBankEAndTheExternalControlSets) {
  EXPECT_EQ(link_->RequestAllDump(), QS_OK);
  ASSERT_TRUE(rec_.WaitForCall("AllDump", 0));
  EXPECT_EQ(ImageBlock(kExtControlOffset, kAllExtControlSetsSize), sim_->Block(kExtControlOffset, kAllExtControlSetsSize));
  EXPECT_EQ(ImageBlock(kProgramOffset, AllProgramsSize(kModelQ60)), sim_->Block(kProgramOffset, AllProgramsSize(kModelQ60)));
  EXPECT_EQ(link_->RequestProgDump(4, 127), QS_OK);
  EXPECT_TRUE(rec_.WaitForCall("ProgDump 4 127", 0));
  const Bytes bank(kProgramBankSize, 0x61);
  EXPECT_EQ(link_->SendProgDump(4, -1, bank.data(), kProgramBankSize), QS_OK);
  EXPECT_EQ(sim_->Block(kProgramOffset + 4 * kProgramBankSize, kProgramBankSize), bank);
  // The model flag of the dumps the Q60 link sends.
  bool flagged = false;
  for (const auto& m : sim_->Received())
    if (m.size() > 8 && m[4] == PROGDUMP) flagged = m[5] == 1;
  EXPECT_TRUE(flagged);
}

TEST_F(LinkFixture, ASecondSessionInsideAModalLoopIsBusy) {
  std::vector<RemoteResult> inside;
  ui_->SetOnShow([&](CAsyncProgressUIHeadless&) {
    if (inside.empty()) {
      inside.push_back(link_->RequestModeAndState());
      inside.push_back(link_->SendParameterChange(2, 1, 1));
    }
  });
  sim_->Pair().SetPieceSize(MIDIIO_Virtual::Side::Host, 512);
  sim_->Pair().SetPieceDelay(MIDIIO_Virtual::Side::Host, 2);
  EXPECT_EQ(link_->RequestProgDump(0, -1), QS_OK);
  EXPECT_EQ(inside, (std::vector<RemoteResult>{QE_BUSY, QE_BUSY}));
  EXPECT_EQ(link_->RequestModeAndState(), QS_OK);
}

TEST_F(LinkFixture, APauseWaitsInsideAnEmptySession) {
  EXPECT_EQ(link_->Pause(10), QS_OK);
  ASSERT_TRUE(link_->OpenProgress());
  EXPECT_EQ(link_->Pause(10), QS_OK);  // a modal wait with the dialog open
  EXPECT_TRUE(link_->IsProgressOpen());
  ui_->PressCancel();
  EXPECT_TRUE(link_->IsCancelled());
  EXPECT_EQ(link_->Pause(10), QE_CANCEL);
  link_->CloseProgress();
  EXPECT_FALSE(link_->IsCancelled());
}

}  // namespace
}  // namespace LinkTest
