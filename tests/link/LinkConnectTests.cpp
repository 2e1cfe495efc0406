#include <gtest/gtest.h>

#include "tests/link/LinkFixture.h"

namespace LinkTest {
namespace {

using namespace Q27Q0;

TEST_F(LinkFixture, ConnectsByIdentityAndReadsModeAndState) {
  EXPECT_EQ(link_->GetGlobalChannel(), 5);
  MIDIPortDesc out, in;
  IdentityRecord identity;
  ModeData mode;
  EXPECT_TRUE(link_->GetConnectionInfo(&out, &in, &identity, &mode));
  EXPECT_EQ(out.name, TestName().substr(0, 31));
  EXPECT_EQ(in.name, TestName().substr(0, 31));
  EXPECT_EQ(identity.MemberCode(), kModelQ70);
  EXPECT_EQ(mode.Mode(), kModeProgramPlay);
  EXPECT_EQ(link_->GetMode(), kModeProgramPlay);
  EXPECT_TRUE(link_->GetBankMap());
  const auto got = sim_->Received();
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[0], (Bytes{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}));
  EXPECT_EQ(got[1], (Bytes{0xF0, 0x42, 0x35, 0x7A, 0x12, 0xF7}));
}

}  // namespace
}  // namespace LinkTest
