// The test host drives a plug-in library built on our base classes through the binary
// interface only, as a sequencer would.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ElfSymbols.h"
#include "tests/support/VstTestHost.h"
#include "tests/vst/TestPlugins.h"

namespace {

using TestSupport::ExportedSymbols;
using TestSupport::VstHostCall;
using TestSupport::VstTestHost;
using VstTests::TestPluginPath;

// Sends a text query to the test plug-in. One buffer carries the input in and the answer out, so
// in must be shorter than kQueryTextSize to stay terminated, and a query that writes nothing gives
// the input back.
std::string Query(VstTestHost& host, VstInt32 query, const std::string& in = "") {
  std::vector<char> text(kQueryTextSize, '\0');
  std::copy(in.begin(), in.end(), text.begin());
  host.Dispatch(effVendorSpecific, query, 0, text.data());
  return text.data();
}

TEST(VstTestHost, PlugInExportsOnlyItsEntryPoints) {
  // The whole list is compared, in order, so one further symbol leaking out of the library fails
  // the test.
  EXPECT_EQ(ExportedSymbols(TestPluginPath("Good")), (std::vector<std::string>{"VSTPluginMain", "main"}));
  EXPECT_EQ(ExportedSymbols(TestPluginPath("NoMain")), (std::vector<std::string>{"VSTPluginMain"}));
}

TEST(VstTestHost, LoadsThroughEitherEntryPointAndStartsLikeASequencer) {
  for (const char* entry : {"main", "VSTPluginMain"}) {
    // A new host for each entry point, so the second round starts with no calls or effect left
    // from the first.
    VstTestHost host;
    ASSERT_TRUE(host.Load(TestPluginPath("Good"), entry)) << host.Error();
    const std::vector<VstHostCall> calls = host.Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].opcode, audioMasterVersion) << "the entry asks the host's version first";
    // Set for calls made before the entry function has returned, when the host does not have the
    // effect pointer yet.
    EXPECT_TRUE(calls[0].duringEntry);

    AEffect* e = host.Effect();
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->flags, effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks | effFlagsIsSynth);
    EXPECT_EQ(e->uniqueID, VstFourCC('Q', 'T', 's', 't'));

    // Drops the calls made while loading, so that the MIDI request from resume is the first entry
    // and Calls()[0] can be read below.
    host.ClearCalls();
    host.Start(48000.0f, 256);
    EXPECT_EQ(host.Dispatch(effVendorSpecific, kQuerySampleRate), 48000);
    EXPECT_EQ(host.Dispatch(effVendorSpecific, kQueryBlockSize), 256);
    // Start must send open (0), sample rate (10), block size (11) and mains on (12), in that
    // order. The two vendor queries just made do not appear in the plug-in's log.
    EXPECT_EQ(Query(host, kQueryOpcodeLog), "0,10,11,12");
    ASSERT_EQ(host.CountOf(audioMasterWantMidi), 1u) << "resume asks for MIDI";
    EXPECT_EQ(host.Calls()[0].value, 1);
    host.Close();
    EXPECT_EQ(host.Effect(), nullptr);
  }
}

TEST(VstTestHost, HostThatAnswersNoVersionGetsNoEffect) {
  VstTestHost host;
  // Must be set before Load, because the plug-in asks for the version inside its entry function.
  host.version = 0;
  EXPECT_FALSE(host.Load(TestPluginPath("Good")));
  EXPECT_EQ(host.Effect(), nullptr);
}

TEST(VstTestHost, EntryPointsWithoutACallbackMakeNothing) {
  // Opened by hand and not through VstTestHost, because the test has to call the entry points with
  // a null callback.
  void* library = dlopen(TestPluginPath("Good").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr);
  for (const char* entry : {"main", "VSTPluginMain"}) {
    auto* proc = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(library, entry));
    ASSERT_NE(proc, nullptr) << entry;
    EXPECT_EQ(proc(nullptr), nullptr) << entry;
  }
  dlclose(library);
}

TEST(VstTestHost, RefusesLibrariesThatAreNoPlugIns) {
  VstTestHost host;
  // One host takes all the failures in turn, so a refused library must not stop the next attempt.
  // NoMain does export VSTPluginMain; its refusal shows that Load without an entry name does not
  // fall back on it.
  for (const char* variant : {"NullEffect", "BadMagic", "NullDispatcher", "NoMain"}) {
    EXPECT_FALSE(host.Load(TestPluginPath(variant))) << variant;
    EXPECT_FALSE(host.Error().empty()) << variant;
  }
  EXPECT_FALSE(host.Load(TestPluginPath("Missing")));
}

TEST(VstTestHost, IdentityStringsAndCapabilities) {
  VstTestHost host;
  ASSERT_TRUE(host.Load(TestPluginPath("Good"))) << host.Error();
  EXPECT_EQ(host.Dispatch(effIdentify), kEffectIdentify);
  EXPECT_EQ(host.Dispatch(effGetVstVersion), 2400);
  EXPECT_EQ(host.Dispatch(effGetPlugCategory), kPlugCategSynth);
  EXPECT_EQ(host.Text(effGetEffectName), "Q27 Test Synth");
  EXPECT_EQ(host.Text(effGetVendorString), "Q27 Tests");
  EXPECT_EQ(host.Text(effGetProductString), "") << "not overridden: the base writes nothing";
  EXPECT_EQ(host.Dispatch(effGetVendorVersion), 0x10203);
  EXPECT_EQ(host.CanDo("receiveVstEvents"), 1);
  EXPECT_EQ(host.CanDo("sendVstEvents"), 0);
  // The path comes from inside the library, so it must name the .so and not the test program.
  EXPECT_TRUE(Query(host, kQueryModulePath).ends_with("/Q27 Test Plug-In Good.so"))
      << "loading recorded the library's own module handle";
}

TEST(VstTestHost, ParametersProgramsAndChunks) {
  VstTestHost host;
  ASSERT_TRUE(host.Load(TestPluginPath("Good"))) << host.Error();
  host.Start();
  host.SetParameter(0, 0.25f);
  EXPECT_FLOAT_EQ(host.GetParameter(0), 0.25f);
  EXPECT_EQ(host.Text(effGetParamName, 1), "Pan");
  EXPECT_EQ(host.Text(effGetParamLabel, 0), "%");
  // The display is the value as a percentage, 0.25 * 100 = 25, and the unit comes separately from
  // the label.
  EXPECT_EQ(host.Text(effGetParamDisplay, 0), "25");
  EXPECT_EQ(host.Dispatch(effCanBeAutomated, 1), 1);

  host.Dispatch(effSetProgram, 0, 2);
  EXPECT_EQ(host.Dispatch(effGetProgram), 2);
  EXPECT_EQ(host.Text(effGetProgramName), "Lead");
  // The valid programs are 0 to 2. The request for 3 is dropped without an error, so only reading
  // the program back shows that 2 is still current.
  host.Dispatch(effSetProgram, 0, 3);
  EXPECT_EQ(host.Dispatch(effGetProgram), 2) << "no program 3";
  char name[64] = "";
  EXPECT_EQ(host.Dispatch(effGetProgramNameIndexed, 1, 0, name), 1);
  EXPECT_STREQ(name, "Bass");
  // Unlike effSetProgram, this opcode reports a bad index, through its result 0.
  EXPECT_EQ(host.Dispatch(effGetProgramNameIndexed, 3, 0, name), 0);

  // Both chunks are taken before the state changes below. The text holds the kind, the program and
  // the two parameters; 0.500 is the second parameter, which this test has not set.
  const std::vector<uint8_t> bank = host.GetChunk(false);
  const std::vector<uint8_t> preset = host.GetChunk(true);
  EXPECT_EQ(std::string(bank.begin(), bank.end()), "bank 2 0.250 0.500");
  EXPECT_EQ(std::string(preset.begin(), preset.end()), "preset 2 0.250 0.500");
  // Moves the parameter and the program away from the saved state, so that the checks after
  // SetChunk can only pass if the bank was really restored.
  host.SetParameter(0, 1.0f);
  host.Dispatch(effSetProgram, 0, 0);
  EXPECT_EQ(host.SetChunk(bank, false), 1);
  EXPECT_EQ(host.Dispatch(effGetProgram), 2);
  EXPECT_FLOAT_EQ(host.GetParameter(0), 0.25f);
  // The bytes begin with "bank" but are offered as a preset, and the plug-in must refuse the
  // mismatch.
  EXPECT_EQ(host.SetChunk(bank, true), 0) << "the index says which kind the bytes are";
}

TEST(VstTestHost, EventsAndAudio) {
  VstTestHost host;
  ASSERT_TRUE(host.Load(TestPluginPath("Good"))) << host.Error();
  host.Start();
  EXPECT_EQ(host.SendMidi({0x90, 60, 100}, 5), 1);
  EXPECT_EQ(host.SendSysex({0xF0, 0x42, 0x30, 0xF7}, 7), 1);
  // A controller message at frame 1. The status byte is written as a character because the MIDI
  // data are char, and 0xB0 as an int would not fit a signed char in braces.
  VstMidiEvent a{kVstMidiType, 24, 1, 0, 0, 0, {'\xB0', 7, 127, 0}, 0, 0, 0, 0};
  VstMidiEvent b = a;
  VstMidiEvent c = a;
  b.deltaFrames = 2;
  c.deltaFrames = 3;
  // The three go out in one block. Each is passed as the general VstEvent, and the receiver tells
  // the real kind from the type field at its start.
  host.SendEvents({reinterpret_cast<VstEvent*>(&a), reinterpret_cast<VstEvent*>(&b), reinterpret_cast<VstEvent*>(&c)});
  // Each entry is the frame, a colon and the bytes in hex: 60 is 3C and 100 is 64. The log keeps
  // the order of arrival, so frames 5 and 7 stand before 1, 2 and 3.
  EXPECT_EQ(Query(host, kQueryMidiLog), "5:903C64 7:sysex4 1:B0077F 2:B0077F 3:B0077F");

  host.SetParameter(0, 0.5f);
  // Input 0.5 with parameter 0 at 0.5 gives 0.25. These values are exact in binary, which is why
  // the check can use == on floats.
  const auto outputs = host.ProcessReplacing(64, 0.5f);
  ASSERT_EQ(outputs.size(), 2u);
  for (const auto& channel : outputs)
    EXPECT_TRUE(std::all_of(channel.begin(), channel.end(), [](float v) { return v == 0.25f; }));
}

TEST(VstTestHost, EditorOpensIdlesAndCloses) {
  VstTestHost host;
  ASSERT_TRUE(host.Load(TestPluginPath("Good"))) << host.Error();
  const auto rect = host.EditGetRect();
  ASSERT_TRUE(rect.has_value());
  EXPECT_EQ(rect->right - rect->left, 400);
  EXPECT_EQ(rect->bottom - rect->top, 300);
  // The parent is just a number and no real window, so the test editor must not try to use it as
  // one.
  EXPECT_TRUE(host.EditOpen(0x1234));
  host.EditIdle();
  host.EditIdle();
  // The editor lives inside the library, so its idle count is asked for through a vendor query.
  EXPECT_EQ(host.Dispatch(effVendorSpecific, kQueryEditorIdles), 2);
  EXPECT_EQ(host.Dispatch(effEditKeyDown, 'a'), 1);
  EXPECT_EQ(host.Dispatch(effEditKeyUp, 'a'), 0);
  EXPECT_EQ(host.Dispatch(effSetEditKnobMode, 0, 2), 1);
  host.EditClose();
}

TEST(VstTestHost, RecordsAndAnswersThePlugInsHostCalls) {
  VstTestHost host;
  // This and the tempo are what the host answers later, when the plug-in asks for its product name
  // and the time.
  host.productString = "Sequencer RTAS";
  host.timeInfo.tempo = 133.0;
  ASSERT_TRUE(host.Load(TestPluginPath("Good"))) << host.Error();
  // Without this the version question from loading would come first and shift the positions
  // checked below.
  host.ClearCalls();

  EXPECT_EQ(host.Dispatch(effVendorSpecific, kAskAutomate, 1, nullptr, 0.75f), 1);
  EXPECT_FLOAT_EQ(host.GetParameter(1), 0.75f);
  EXPECT_EQ(host.Dispatch(effVendorSpecific, kAskUpdateDisplay), 1);
  // One request makes two host calls, the begin and the end of the edit, which is why the list
  // below is longer than the list of requests.
  EXPECT_EQ(host.Dispatch(effVendorSpecific, kAskEditGesture, 0, nullptr), 1);
  EXPECT_EQ(Query(host, kAskHostProduct), "Sequencer RTAS");
  EXPECT_EQ(host.Dispatch(effVendorSpecific, kAskHostCanDo, 0, const_cast<char*>("sendVstTimeInfo")), 1);
  EXPECT_EQ(host.Dispatch(effVendorSpecific, kAskHostCanDo, 0, const_cast<char*>("offline")), 0);
  const auto* time =
      reinterpret_cast<const VstTimeInfo*>(host.Dispatch(effVendorSpecific, kAskTimeInfo, kVstTempoValid));
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->tempo, 133.0);

  // The same calls from another thread are recorded too.
  std::thread([&] { host.Dispatch(effVendorSpecific, kAskUpdateDisplay); }).join();

  // Taken after the join, so the other thread's call is certain to be in it, as the last entry.
  const std::vector<VstHostCall> calls = host.Calls();
  std::vector<VstInt32> opcodes;
  for (const auto& call : calls) opcodes.push_back(call.opcode);
  EXPECT_EQ(opcodes, (std::vector<VstInt32>{audioMasterAutomate, audioMasterUpdateDisplay, audioMasterBeginEdit,
                                            audioMasterEndEdit, audioMasterGetProductString, audioMasterCanDo,
                                            audioMasterCanDo, audioMasterGetTime, audioMasterUpdateDisplay}));
  EXPECT_EQ(calls[0].index, 1);
  EXPECT_FLOAT_EQ(calls[0].opt, 0.75f);
  // Entry 5 is the first of the two can-do questions, and entry 7 is the time request with its
  // flag in value.
  EXPECT_EQ(calls[5].text, "sendVstTimeInfo");
  EXPECT_EQ(calls[7].value, kVstTempoValid);
  EXPECT_NE(calls.back().thread, calls.front().thread);
  EXPECT_FALSE(calls.front().duringEntry);

  // Returning true means the hook has answered through *answer; false leaves the call to the
  // host's normal answer, as for opcodes other than the display update.
  host.hook = [](const VstHostCall& call, void*, VstIntPtr* answer) {
    if (call.opcode != audioMasterUpdateDisplay) return false;
    *answer = 0;
    return true;
  };
  EXPECT_EQ(host.Dispatch(effVendorSpecific, kAskUpdateDisplay), 0) << "the hook answers instead";
}

TEST(VstTestHost, TwoHostsInOneProcessEachGetTheirOwnCalls) {
  VstTestHost first, second;
  ASSERT_TRUE(first.Load(TestPluginPath("Good"))) << first.Error();
  ASSERT_TRUE(second.Load(TestPluginPath("Good"))) << second.Error();
  first.ClearCalls();
  second.ClearCalls();
  second.Dispatch(effVendorSpecific, kAskUpdateDisplay);
  // Both hosts loaded the same library file, so a log shared between them would show the second
  // one's call here too.
  EXPECT_EQ(first.Calls().size(), 0u);
  EXPECT_EQ(second.CountOf(audioMasterUpdateDisplay), 1u);
}

}  // namespace
