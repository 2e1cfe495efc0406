// What the module's process answers the plug-in, in-process: the host calls of the VST
// 2 interface as the plug-in makes them, against a process with the loader's test
// plug-in behind it.
#include <cstring>
#include <limits>

#include "rtas/ControlValue.h"
#include "rtas/Q27Q0Group.h"
#include "rtas/Q27Q0Process.h"
#include "tests/rtas/RtasFixture.h"

namespace RtasTest {
namespace {

class RtasHostAnswers : public RtasFixture {
 protected:
  void SetUp() override {
    RtasFixture::SetUp();
    UsePlugIn(TestPlugInPath("Good"));
    group_.Initialize();
    owner_ = std::make_unique<TestInstance>(kSampleRate, 2, 2);
    ASSERT_TRUE(owner_->Create(group_));
    process_ = dynamic_cast<CQ27Q0Process*>(owner_->Process());
    ASSERT_NE(process_, nullptr);
    ASSERT_TRUE(process_->HasPlugIn());
  }
  void TearDown() override {
    owner_.reset();
    RtasFixture::TearDown();
  }

  // A call of the plug-in to its host.
  VstIntPtr Call(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0) {
    return CVSTHostImpl::AudioMasterCallback(nullptr, opcode, index, value, ptr, opt);
  }

  CQ27Q0Group group_;
  std::unique_ptr<TestInstance> owner_;  // the host of the process
  CQ27Q0Process* process_ = nullptr;
};

TEST_F(RtasHostAnswers, NamesCapabilitiesAndDefaults) {
  char text[kVstMaxVendorStrLen] = {};
  EXPECT_EQ(Call(audioMasterGetVendorString, 0, 0, text), 1);
  EXPECT_STREQ(text, "ZOLT");
  EXPECT_EQ(Call(audioMasterGetProductString, 0, 0, text), 1);
  EXPECT_STREQ(text, "Q70 Plug-In Editor");
  EXPECT_EQ(Call(audioMasterGetVendorVersion), 1);
  EXPECT_EQ(Call(audioMasterWillReplaceOrAccumulate), 1);
  EXPECT_EQ(Call(audioMasterVersion), 2300);
  EXPECT_EQ(Call(audioMasterGetSampleRate), 0);
  EXPECT_EQ(Call(audioMasterGetBlockSize), 0);

  const struct {
    const char* text;
    VstIntPtr answer;
  } canDo[] = {{"Q27Q0", 1},           {"sendVstEvents", 1},    {"sendVstMidiEvent", 1}, {"sendVstTimeInfo", 1},
               {"receiveVstEvents", 1}, {"receiveVstMidiEvent", 1}, {"q27q0", 0},         {"Q27Q0 ", 0},
               {"supplyIdle", 0},       {"receiveVstTimeInfo", 0}, {"", 0}};
  for (const auto& c : canDo) EXPECT_EQ(Call(audioMasterCanDo, 0, 0, const_cast<char*>(c.text)), c.answer) << c.text;
  EXPECT_EQ(Call(audioMasterCanDo), 0) << "no text";
}

TEST_F(RtasHostAnswers, TimeInformationFillsOnlyWhatIsAskedAndKnown) {
  owner_->Render(64, {}, 4410);
  auto* info = reinterpret_cast<VstTimeInfo*>(Call(audioMasterGetTime, 0, kVstNanosValid | kVstTempoValid | kVstTimeSigValid));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->samplePos, 4410.0);
  EXPECT_EQ(info->sampleRate, kSampleRate);
  EXPECT_EQ(info->flags, kVstNanosValid) << "no tempo source";
  EXPECT_EQ(info->nanoSeconds, 0.0) << "the first block is the reference";

  owner_->hasTempoSource = true;
  info = reinterpret_cast<VstTimeInfo*>(Call(audioMasterGetTime, 0, kVstTempoValid | kVstTimeSigValid));
  EXPECT_EQ(info->flags, kVstTempoValid | kVstTimeSigValid);
  EXPECT_EQ(info->tempo, 120.0);
  EXPECT_EQ(info->timeSigNumerator, 1);
  EXPECT_EQ(info->timeSigDenominator, 1);
  owner_->tempo = 97.5;
  info = reinterpret_cast<VstTimeInfo*>(Call(audioMasterGetTime, 0, kVstTempoValid));
  EXPECT_EQ(info->flags, kVstTempoValid);
  EXPECT_EQ(info->tempo, 97.5);
  EXPECT_EQ(info->nanoSeconds, 0.0) << "not asked";
}

TEST_F(RtasHostAnswers, AutomationAndGesturesReachTheMappedControls) {
  // Parameter 1 ("Pan") is control 2.
  EXPECT_EQ(Call(audioMasterAutomate, 1, 0, nullptr, 0.25f), 0);
  EXPECT_EQ(owner_->ControlChanges().at(2), ToControlValue(0.25));
  Call(audioMasterAutomate, 7, 0, nullptr, 0.5f);
  Call(audioMasterAutomate, -1, 0, nullptr, 0.5f);
  EXPECT_EQ(owner_->ControlChanges().size(), 1u) << "unmapped parameters change nothing";

  EXPECT_EQ(Call(audioMasterBeginEdit, 0), 1);
  EXPECT_EQ(Call(audioMasterEndEdit, 0), 1);
  EXPECT_EQ(Call(audioMasterBeginEdit, 5), 0);
  owner_->acceptTouches = false;
  EXPECT_EQ(Call(audioMasterBeginEdit, 1), 0);
  EXPECT_EQ(owner_->Touches(), (std::vector<std::string>{"touch 1", "release 1", "touch 2"}));

  // The plug-in's values as the test plug-in starts: gain 1, pan 0.5.
  EXPECT_EQ(Call(audioMasterUpdateDisplay), 0);
  EXPECT_EQ(owner_->ControlChanges().at(1), ToControlValue(1.0));
  EXPECT_EQ(owner_->ControlChanges().at(2), ToControlValue(0.5));
}

}  // namespace
}  // namespace RtasTest
