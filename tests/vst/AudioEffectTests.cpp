// The base classes seen from a fake host in the same process: default answers of the
// dispatcher, what reaches the virtual operations, and the host calls they make.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vst/AudioEffectX.h"

namespace {

// One entry of the log that FakeHost and PlainEffect::setParameter share. The effect and the ptr
// argument are not kept, so tests can check opcode, index, value and opt only.
struct HostCall {
  VstInt32 opcode;
  VstInt32 index;
  VstIntPtr value;
  float opt;
};

std::vector<HostCall> g_hostCalls;
// What FakeHost returns for each opcode alike. The callback is a plain function, so this and the
// log live outside the fixture, and SetUp must reset both or one test's calls would show up in the
// next.
VstIntPtr g_hostAnswer = 0;

VstIntPtr FakeHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*, float opt) {
  g_hostCalls.push_back({opcode, index, value, opt});
  return g_hostAnswer;
}

// Passes open and close on to the base before counting, because isOpen() is the base's state:
// without those calls it would not follow the dispatcher.
class CountingEditor : public AEffEditor {
 public:
  using AEffEditor::AEffEditor;
  // Hands out the address of a member, so the rectangle is valid only as long as the editor lives.
  bool getRect(ERect** rect) override {
    *rect = &rect_;
    return true;
  }
  bool open(void* parent) override {
    AEffEditor::open(parent);
    ++opens;
    return true;
  }
  void close() override {
    AEffEditor::close();
    ++closes;
  }
  void idle() override { ++idles; }
  int opens = 0, closes = 0, idles = 0;

 private:
  // The order is top, left, bottom, right: 600 is the bottom edge and 822 the right one.
  ERect rect_{0, 0, 600, 822};
};

// Overrides nothing the dispatcher reaches, so every answer is the base's own.
class PlainEffect : public AudioEffectX {
 public:
  // Four programs and three parameters; the program range test depends on the 4. The flag is
  // optional and belongs to the caller, who must keep it alive until the effect is gone.
  explicit PlainEffect(bool* destroyed = nullptr) : AudioEffectX(&FakeHost, 4, 3), destroyed_(destroyed) {}
  ~PlainEffect() override {
    if (destroyed_) *destroyed_ = true;
  }
  void processReplacing(float**, float**, VstInt32) override {}
  // Writes to FakeHost's log with -1 in place of an opcode and the value in opt.
  // setParameterAutomated(7, 0.25f) therefore leaves {-1, 7, 0, 0.25} ahead of the automate entry,
  // which proves the order.
  void setParameter(VstInt32 index, float value) override {
    g_hostCalls.push_back({-1, index, 0, value});  // marks the order against the host call
  }
  // Notes the number first, then lets the base store it, so that effGetProgram still reports the
  // current program.
  void setProgram(VstInt32 program) override {
    programs.push_back(program);
    AudioEffectX::setProgram(program);
  }
  void resume() override { ++resumes; }
  void suspend() override { ++suspends; }
  void open() override { ++opens; }
  using AudioEffectX::setEditor;
  std::vector<VstInt32> programs;
  int resumes = 0, suspends = 0, opens = 0;

 private:
  bool* destroyed_;
};

class AudioEffectTest : public ::testing::Test {
 protected:
  // The plugin member is built before SetUp runs, so host calls made by its constructor would be
  // dropped here too.
  void SetUp() override {
    g_hostCalls.clear();
    g_hostAnswer = 0;
  }
  // Goes through the function pointer in the effect record, the way a host does, and not through
  // the C++ object.
  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0) {
    AEffect* e = plugin->getAeffect();
    return e->dispatcher(e, opcode, index, value, ptr, opt);
  }
  PlainEffect* plugin = new PlainEffect();  // effClose deletes it
  // Closes through the dispatcher, which deletes the effect and an editor still attached to it. A
  // test must not delete plugin itself, and one that closes it early has to set the pointer to
  // null.
  void TearDown() override {
    if (plugin) Dispatch(effClose);
  }
};

TEST_F(AudioEffectTest, EffectRecordHoldsTheDefaults) {
  const AEffect* e = plugin->getAeffect();
  EXPECT_EQ(e->magic, 0x56737450);
  EXPECT_EQ(e->object, plugin);
  EXPECT_EQ(e->numPrograms, 4);
  EXPECT_EQ(e->numParams, 3);
  EXPECT_EQ(e->numInputs, 1);
  EXPECT_EQ(e->numOutputs, 2);
  EXPECT_EQ(e->flags, 0);
  EXPECT_EQ(e->version, 1);
  EXPECT_FLOAT_EQ(e->ioRatio, 1.0f);
  EXPECT_NE(e->processReplacing, nullptr);
  EXPECT_EQ(e->processDoubleReplacing, nullptr) << "no double precision: its flag stays clear too";
}

TEST_F(AudioEffectTest, PropertiesSetTheFlagsTheShellPublishes) {
  plugin->isSynth();
  plugin->setNumInputs(2);
  plugin->setNumOutputs(2);
  plugin->canProcessReplacing();
  plugin->programsAreChunks();
  plugin->setUniqueID(VstFourCC('Z', 'Q', '7', '0'));
  auto* editor = new CountingEditor(plugin);
  plugin->setEditor(editor);
  const AEffect* e = plugin->getAeffect();
  // 0x131 is 0x100 for the synth, 0x20 for chunks, 0x10 for replacing and 0x01 for the editor.
  // Dropping replacing leaves 0x121, and dropping the editor then leaves 0x120.
  EXPECT_EQ(e->flags, 0x131);
  // The first character lands in the highest byte: 'Z' is 0x5A, 'Q' 0x51, '7' 0x37 and '0' 0x30.
  EXPECT_EQ(e->uniqueID, 0x5A513730);
  EXPECT_EQ(plugin->getEditor(), editor);
  plugin->canProcessReplacing(false);
  EXPECT_EQ(e->flags, 0x121);
  // Detaching comes before the delete below. An editor still attached would be deleted a second
  // time when TearDown closes the effect.
  plugin->setEditor(nullptr);
  EXPECT_EQ(e->flags, 0x120) << "no editor, no editor flag";
  delete editor;
}

TEST_F(AudioEffectTest, DispatcherDefaults) {
  char text[64];
  struct Case {
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    VstIntPtr expected;
  } cases[] = {
      {effIdentify, 0, 0, 0x4E764566},
      {effGetVstVersion, 0, 0, 2400},
      {effCanBeAutomated, 0, 0, 1},
      {effCanBeAutomated, 99, 0, 1},
      {effGetPlugCategory, 0, 0, 0},
      {effGetProgram, 0, 0, 0},
      {effGetChunk, 0, 0, 0},
      {effSetChunk, 0, 0, 0},
      {effProcessEvents, 0, 0, 0},
      {effSetBypass, 0, 1, 0},
      {effGetVendorVersion, 0, 0, 0},
      {effVendorSpecific, 3, 0, 0},
      {effGetProgramNameIndexed, 0, 0, 0},
      {effEditGetRect, 0, 0, 0},
      {effEditOpen, 0, 0, 0},
      {effEditKeyDown, 'a', 0, 0},
      {effSetEditKnobMode, 0, 2, 0},
      {effSetTotalSampleToProcess, 0, 512, 512},
      {effConnectInput, 0, 1, 0},
      {effConnectOutput, 1, 1, 0},
      {9, 0, 0, 0},
      {80, 0, 0, 0},
      {-1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Refilled for each case, so no case sees what an earlier one wrote; the last byte is zero
    // because some opcodes take the buffer as a string.
    std::memset(text, 'x', sizeof text);
    text[sizeof text - 1] = '\0';
    // effGetChunk takes ptr as the address of a data pointer, so it gets a real pointer slot
    // instead of the character buffer.
    void* ptr = c.opcode == effGetChunk ? static_cast<void*>(new void*) : text;
    EXPECT_EQ(Dispatch(c.opcode, c.index, c.value, ptr), c.expected) << "opcode " << c.opcode;
    if (c.opcode == effGetChunk) delete static_cast<void**>(ptr);
  }
  // These report through their result whether they are supported, so the base says 0. The opcodes
  // in the next loop are checked by the text they leave, which must be cleared.
  for (VstInt32 opcode : {effGetEffectName, effGetVendorString, effGetProductString, effCanDo}) {
    std::strcpy(text, "untouched");
    EXPECT_EQ(Dispatch(opcode, 0, 0, text), 0) << opcode;
  }
  for (VstInt32 opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay, effGetProgramName}) {
    std::strcpy(text, "stale");
    Dispatch(opcode, 0, 0, text);
    EXPECT_STREQ(text, "") << "opcode " << opcode << " answers an empty text";
    Dispatch(opcode, 0, 0, nullptr);  // and survives no buffer
  }
  plugin->isSynth();
  EXPECT_EQ(Dispatch(effGetPlugCategory), 2);
  EXPECT_TRUE(g_hostCalls.empty()) << "no default answer calls the host";
}

TEST_F(AudioEffectTest, SetProgramPassesOnlyExistingPrograms) {
  // With four programs the valid numbers are 0 to 3. The values 4, -1 and 128 are dropped before
  // setProgram is called, so the list holds 0, 3, 2 and the last valid one stays current.
  for (VstIntPtr value : {VstIntPtr{0}, VstIntPtr{3}, VstIntPtr{4}, VstIntPtr{-1}, VstIntPtr{128}, VstIntPtr{2}})
    Dispatch(effSetProgram, 0, value);
  EXPECT_EQ(plugin->programs, (std::vector<VstInt32>{0, 3, 2}));
  EXPECT_EQ(Dispatch(effGetProgram), 2);
}

TEST_F(AudioEffectTest, MainsChangedResumesAndSuspendsAndSettingsReachTheObject) {
  Dispatch(effOpen);
  Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
  Dispatch(effSetBlockSize, 0, 256);
  Dispatch(effMainsChanged, 0, 1);
  Dispatch(effMainsChanged, 0, 0);
  // A value other than 0 or 1 still counts as on: 1 and 5 give two resumes, and the single 0 gives
  // one suspend.
  Dispatch(effMainsChanged, 0, 5);
  EXPECT_EQ(plugin->opens, 1);
  EXPECT_FLOAT_EQ(plugin->getSampleRate(), 48000.0f);
  EXPECT_EQ(plugin->getBlockSize(), 256);
  EXPECT_EQ(plugin->resumes, 2);
  EXPECT_EQ(plugin->suspends, 1);
}

TEST_F(AudioEffectTest, EditorOpcodesReachTheEditorOnlyWhenThereIsOne) {
  Dispatch(effEditClose);
  Dispatch(effEditIdle);  // nothing to reach, nothing breaks
  auto* editor = new CountingEditor(plugin);
  // The effect owns the editor from here on and deletes it in TearDown, so the test does not.
  plugin->setEditor(editor);
  ERect* rect = nullptr;
  EXPECT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->right, 822);
  EXPECT_EQ(rect->bottom, 600);
  int parent = 0;
  // Only the address of the int matters, as a parent handle; CountingEditor hands it to the base
  // without reading it.
  EXPECT_EQ(Dispatch(effEditOpen, 0, 0, &parent), 1);
  EXPECT_TRUE(editor->isOpen());
  Dispatch(effEditIdle);
  Dispatch(effEditIdle);
  Dispatch(effEditClose);
  EXPECT_FALSE(editor->isOpen());
  EXPECT_EQ(editor->opens, 1);
  EXPECT_EQ(editor->idles, 2);
  EXPECT_EQ(editor->closes, 1);
  EXPECT_EQ(Dispatch(effEditKeyDown, 'a', 0x20, nullptr, 1.0f), 0) << "the default editor takes no keys";
  EXPECT_EQ(Dispatch(effSetEditKnobMode, 0, 2), 0);
}

TEST_F(AudioEffectTest, CloseDeletesTheObjectAndItsEditor) {
  bool destroyed = false;
  bool editorDestroyed = false;
  struct Editor : AEffEditor {
    explicit Editor(bool* flag) : flag_(flag) {}
    ~Editor() override { *flag_ = true; }
    bool* flag_;
  };
  // A second effect, since closing the fixture's own would leave TearDown with a dangling pointer.
  // After effClose the record e is gone as well, so the checks read only the two flags on the
  // stack.
  auto* other = new PlainEffect(&destroyed);
  other->setEditor(new Editor(&editorDestroyed));
  AEffect* e = other->getAeffect();
  EXPECT_EQ(e->dispatcher(e, effClose, 0, 0, nullptr, 0), 1);
  EXPECT_TRUE(destroyed);
  EXPECT_TRUE(editorDestroyed);
}

TEST_F(AudioEffectTest, HostCallsCarryTheirOpcodesAndArguments) {
  // The boolean host calls below pass on the host's answer, so it must be nonzero for them to be
  // true. It goes back to 0 before the version question, where 0 has a meaning of its own.
  g_hostAnswer = 1;
  plugin->wantEvents();
  EXPECT_TRUE(plugin->updateDisplay());
  EXPECT_TRUE(plugin->beginEdit(7));
  plugin->setParameterAutomated(7, 0.25f);
  EXPECT_TRUE(plugin->endEdit(7));
  char product[64] = "";
  EXPECT_TRUE(plugin->getHostProductString(product));
  g_hostAnswer = 0;
  EXPECT_EQ(plugin->getMasterVersion(), 1) << "a host that answers 0 counts as version 1";

  const std::vector<std::pair<VstInt32, VstInt32>> expected = {
      {audioMasterWantMidi, 0},  {audioMasterUpdateDisplay, 0},  {audioMasterBeginEdit, 7}, {-1, 7},
      {audioMasterAutomate, 7}, {audioMasterEndEdit, 7}, {audioMasterGetProductString, 0}, {audioMasterVersion, 0}};
  // Stops the test on a different length, because the loop and the checks after it index the log
  // by position.
  ASSERT_EQ(g_hostCalls.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(g_hostCalls[i].opcode, expected[i].first) << i;
    EXPECT_EQ(g_hostCalls[i].index, expected[i].second) << i;
  }
  EXPECT_EQ(g_hostCalls[0].value, 1) << "wantEvents asks with filter 1";
  EXPECT_FLOAT_EQ(g_hostCalls[3].opt, 0.25f) << "setParameter runs first";
  EXPECT_FLOAT_EQ(g_hostCalls[4].opt, 0.25f) << "then the host records the value";
}

TEST(AudioEffectWithoutHost, HostCallsAnswerNothing) {
  // Lives on the stack, so effClose must not be dispatched to it: that would delete an object that
  // did not come from new.
  struct Effect : AudioEffectX {
    Effect() : AudioEffectX(nullptr, 1, 1) {}
    void processReplacing(float**, float**, VstInt32) override {}
  } effect;
  EXPECT_FALSE(effect.updateDisplay());
  EXPECT_EQ(effect.getTimeInfo(0), nullptr);
  // There is no result to compare; the call only has to return with no host to tell.
  effect.setParameterAutomated(0, 1.0f);
}

}  // namespace
