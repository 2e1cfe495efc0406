// The host side of the callback: one process-wide slot, opcodes to operations, and the
// default answers both hosts keep.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "vsthost/VSTHostImpl.h"
#include "vsthost/VstPlugInModule.h"
#include "tests/vst/TestPlugins.h"

namespace {

// Records what reaches the overridden operations.
class RecordingHost : public CVSTHostImpl {
 public:
  void OnAudioMasterAutomate(AEffect* effect, VstInt32 index, float opt) override {
    Note("Automate", effect, index, opt);
  }
  // Answers false where the base class answers true, so a result of 0 shows that the override was
  // reached.
  bool OnAudioMasterPinConnected(AEffect* effect, VstInt32 index, bool isOutput) override {
    Note("PinConnected", effect, index, isOutput);
    return false;
  }
  bool OnAudioMasterOfflineRead(AEffect* effect, bool readSource, VstIntPtr value, void*) override {
    Note("OfflineRead", effect, readSource, static_cast<float>(value));
    return true;
  }
  VstIntPtr OnAudioMasterSizeWindow(AEffect* effect, VstInt32 width, VstIntPtr height) override {
    Note("SizeWindow", effect, width, static_cast<float>(height));
    return 7;
  }
  // Accepts a null text, because Call passes none by default and the test sends the opcode that
  // way once.
  bool OnAudioMasterCanDo(AEffect* effect, const char* text) override {
    Note(std::string("CanDo ") + (text ? text : "(null)"), effect, 0, 0);
    return text && std::string(text) == "sendVstTimeInfo";
  }
  bool OnAudioMasterGetProductString(AEffect* effect, char* text) override {
    Note("GetProductString", effect, 0, 0);
    if (text) snprintf(text, 64, "%s", "Q70 Plug-In Editor");
    return true;
  }
  // Returns the address of a member, which the test compares with the callback's integer result.
  VstTimeInfo* OnAudioMasterGetTime(AEffect* effect, VstIntPtr flags) override {
    Note("GetTime", effect, 0, static_cast<float>(flags));
    return &time;
  }
  // Adds opt and value so that one number shows both arrived: 0.5 + 4 is 4.5.
  VstIntPtr OnAudioMasterVendorSpecific(AEffect* effect, VstInt32 index, VstIntPtr value, void*, float opt) override {
    Note("VendorSpecific", effect, index, opt + static_cast<float>(value));
    return -5;
  }
  void OnAudioMasterWantMidi(AEffect* effect, VstIntPtr value) override {
    Note("WantMidi", effect, 0, static_cast<float>(value));
  }

  // The log entry. The number is whichever argument matters for the operation, cast to float; the
  // effect is kept only as a pointer to compare.
  struct Note_ {
    std::string what;
    AEffect* effect;
    int index;
    float number;
  };
  std::vector<Note_> notes;
  VstTimeInfo time{};

 private:
  void Note(const std::string& what, AEffect* effect, int index, float number) {
    notes.push_back({what, effect, index, number});
  }
};

// Calls the static callback as a plug-in would. It names no host, so the process-wide slot alone
// decides who answers.
VstIntPtr Call(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f,
               AEffect* effect = nullptr) {
  return CVSTHostImpl::AudioMasterCallback(effect, opcode, index, value, ptr, opt);
}

TEST(VSTHostImpl, OneSlotForTheFirstHostOnly) {
  auto first = std::make_unique<RecordingHost>();
  EXPECT_EQ(first->GetSlotIndex(), 0);
  EXPECT_EQ(first->GetCallback(), &CVSTHostImpl::AudioMasterCallback);
  {
    // Made while the first host holds the only slot. It must still be usable as an object, but
    // receives nothing.
    RecordingHost second;
    EXPECT_EQ(second.GetSlotIndex(), -1);
    EXPECT_EQ(second.GetCallback(), nullptr) << "a host without a slot has nothing to hand out";
    AEffect effect{};
    Call(audioMasterAutomate, 3, 0, nullptr, 0.5f, &effect);
    EXPECT_TRUE(second.notes.empty());
    ASSERT_EQ(first->notes.size(), 1u) << "whichever effect calls, the slot's owner answers";
    EXPECT_EQ(first->notes[0].effect, &effect);
  }
  EXPECT_EQ(CVSTHostImpl::s_hostSlots[0].owner.load(), first.get()) << "a slotless host leaves the slot alone";
  // Destroying the owner has to empty the slot; otherwise the calls below would reach a dead
  // object.
  first.reset();
  // The base class answers the version with 2300 and the other two with 1, so 0 can only mean that
  // no host was asked.
  for (VstInt32 opcode : {audioMasterVersion, audioMasterPinConnected, audioMasterProcessEvents})
    EXPECT_EQ(Call(opcode), 0) << "no owner: " << opcode;
  CVSTHostImpl third;
  EXPECT_EQ(third.GetSlotIndex(), 0) << "the freed slot is taken again";
}

TEST(VSTHostImpl, DefaultAnswers) {
  CVSTHostImpl host;
  AEffect effect{};
  char text[64] = "untouched";
  // Runs past both ends of the opcodes, negative ones included. Whatever is not named in the
  // switch must answer 0.
  for (VstInt32 opcode = -3; opcode <= 60; ++opcode) {
    VstIntPtr expected = 0;
    switch (opcode) {
      case audioMasterVersion:
        expected = 2300;
        break;
      case audioMasterCurrentId:
        // The current id is the address of the calling effect, handed back as an integer.
        expected = reinterpret_cast<VstIntPtr>(&effect);
        break;
      case audioMasterPinConnected:
      case audioMasterGetParameterQuantization:
      case audioMasterProcessEvents:
        expected = 1;
        break;
      default:
        break;
    }
    EXPECT_EQ(Call(opcode, 1, 1, text, 1.0f, &effect), expected) << "opcode " << opcode;
  }
  EXPECT_STREQ(text, "untouched") << "the default string operations write nothing";
  // The extreme values check that the opcode is tested for range before it selects an operation.
  EXPECT_EQ(Call(INT_MIN), 0);
  EXPECT_EQ(Call(INT_MAX), 0);
}

TEST(VSTHostImpl, OpcodesReachTheirOperationsWithTheirArguments) {
  RecordingHost host;
  AEffect effect{};
  char product[64] = "";
  // The 99 in value is not part of this operation; the override receives only the index and opt.
  EXPECT_EQ(Call(audioMasterAutomate, 4, 99, nullptr, 0.5f, &effect), 0);
  EXPECT_EQ(Call(audioMasterPinConnected, 2, 1), 0) << "a false answer reaches the plug-in as 0";
  // The index becomes a flag, so 5 is noted as 1, while the value 3 arrives unchanged.
  EXPECT_EQ(Call(audioMasterOfflineRead, 5, 3), 1) << "true as 1";
  EXPECT_EQ(Call(audioMasterSizeWindow, 822, 600), 7);
  EXPECT_EQ(Call(audioMasterCanDo, 0, 0, const_cast<char*>("sendVstTimeInfo")), 1);
  EXPECT_EQ(Call(audioMasterCanDo), 0);
  EXPECT_EQ(Call(audioMasterGetProductString, 0, 0, product), 1);
  EXPECT_STREQ(product, "Q70 Plug-In Editor");
  EXPECT_EQ(Call(audioMasterGetTime, 0, kVstNanosValid), reinterpret_cast<VstIntPtr>(&host.time));
  EXPECT_EQ(Call(audioMasterVendorSpecific, 3, 4, nullptr, 0.5f), -5);
  EXPECT_EQ(Call(audioMasterWantMidi, 0, 1), 0) << "an operation without result answers 0";
  // This call and the next two must leave no note: thirteen calls are made in all, but the list
  // below has ten entries.
  EXPECT_EQ(Call(5, 1, 1), 0) << "opcode 5 has no operation";
  EXPECT_EQ(Call(-1, 1, 1), 0);
  EXPECT_EQ(Call(49, 1, 1), 0);

  const std::vector<std::pair<std::string, float>> expected = {
      {"Automate", 0.5f},        {"PinConnected", 1.0f}, {"OfflineRead", 3.0f},   {"SizeWindow", 600.0f},
      {"CanDo sendVstTimeInfo", 0}, {"CanDo (null)", 0},    {"GetProductString", 0}, {"GetTime", 256.0f},
      {"VendorSpecific", 4.5f},  {"WantMidi", 1.0f}};
  ASSERT_EQ(host.notes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(host.notes[i].what, expected[i].first) << i;
    EXPECT_FLOAT_EQ(host.notes[i].number, expected[i].second) << host.notes[i].what;
  }
  EXPECT_EQ(host.notes[0].effect, &effect);
  EXPECT_EQ(host.notes[0].index, 4);
  EXPECT_EQ(host.notes[2].index, 1) << "OfflineRead gets index != 0";
  EXPECT_EQ(host.notes[3].index, 822);
}

TEST(VSTHostImpl, PlugInLoadedWithTheSlotsCallbackReachesTheHost) {
  // Declared before the module, so it is destroyed after it, and a plug-in calling back while it
  // unloads still finds its host.
  RecordingHost host;
  CVstPlugInModule module;
  ASSERT_TRUE(module.Load(host.GetCallback(), VstTests::TestPluginPath("Good").c_str(), "main", 44100.0f, 441));
  // Switching on makes the plug-in resume, and that is where its request for MIDI comes from.
  module.MainsChanged(true);
  std::vector<char> text(kQueryTextSize, '\0');
  module.Dispatch(effVendorSpecific, kAskHostProduct, 0, text.data());
  EXPECT_STREQ(text.data(), "Q70 Plug-In Editor");
  module.Dispatch(effVendorSpecific, kAskAutomate, 1, nullptr, 0.125f);
  module.MainsChanged(false);
  module.Close();

  std::vector<std::string> seen;
  for (const auto& note : host.notes) seen.push_back(note.what);
  // The version question asked during loading is missing here because RecordingHost leaves that
  // operation to the base and does not note it.
  EXPECT_EQ(seen, (std::vector<std::string>{"WantMidi", "GetProductString", "Automate"}));
  EXPECT_FLOAT_EQ(host.notes[2].number, 0.125f);
  // The call comes from a fully loaded plug-in, so it must name its effect.
  EXPECT_NE(host.notes[2].effect, nullptr);
}

}  // namespace
