// A small plug-in built on our base classes, for the tests of the test host, the loader
// and the base classes seen through the binary interface. One source gives every variant
// the loader must refuse (TEST_PLUGIN_VARIANT_...). Tests read its state through
// effVendorSpecific (the queries below).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vst/AudioEffectX.h"
#include "vst/PluginEntry.h"
#include "base/ModuleInstance.h"
#include "base/Trace.h"
#include "tests/vst/plugin/TestPluginQueries.h"

namespace {

void PutText(char* out, const std::string& text, size_t size) {
  if (!out) return;
  std::snprintf(out, size, "%s", text.c_str());
}

class TestEditor : public AEffEditor {
 public:
  using AEffEditor::AEffEditor;
  bool getRect(ERect** rect) override {
    if (!rect) return false;
    *rect = &rect_;
    return true;
  }
  bool open(void* parent) override {
    AEffEditor::open(parent);
    return true;
  }
  void idle() override { ++idles; }
  bool onKeyDown(VstKeyCode& key) override { return key.character == 'a'; }
  bool setKnobMode(VstInt32 mode) override { return mode == 2; }

  int idles = 0;

 private:
  ERect rect_{0, 0, 300, 400};
};

const char* const kProgramNames[] = {"Init", "Bass", "Lead"};

class TestPlugin : public AudioEffectX {
 public:
  explicit TestPlugin(audioMasterCallback master) : AudioEffectX(master, 3, 2) {
    setNumInputs(2);
    setNumOutputs(2);
    isSynth();
    canProcessReplacing();
    programsAreChunks();
    setUniqueID(VstFourCC('Q', 'T', 's', 't'));
#ifndef TEST_PLUGIN_VARIANT_NoEditor
    setEditor(new TestEditor(this));
#endif
  }
  ~TestPlugin() override;

  VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override {
    if (opcode != effVendorSpecific) log_ += (log_.empty() ? "" : ",") + std::to_string(opcode);
#ifdef TEST_PLUGIN_VARIANT_BadIdentify
    if (opcode == effIdentify) return VstFourCC('N', 'o', 'N', 'o');
#endif
    return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
  }

  void resume() override { wantEvents(); }

  void processReplacing(float** inputs, float** outputs, VstInt32 frames) override {
    for (int c = 0; c < 2; ++c)
      for (VstInt32 i = 0; i < frames; ++i) outputs[c][i] = inputs[c][i] * values_[0];
  }

  void setParameter(VstInt32 index, float value) override {
    if (index >= 0 && index < 2) values_[index] = value;
  }
  float getParameter(VstInt32 index) override { return index >= 0 && index < 2 ? values_[index] : 0.0f; }
  void getParameterName(VstInt32 index, char* text) override {
    PutText(text, index == 0 ? "Gain" : index == 1 ? "Pan" : "", kVstMaxParamStrLen);
  }
  void getParameterLabel(VstInt32 index, char* text) override { PutText(text, index == 0 ? "%" : "", 8); }
  void getParameterDisplay(VstInt32 index, char* text) override {
    PutText(text, std::to_string(static_cast<int>(getParameter(index) * 100.0f + 0.5f)), kVstMaxParamStrLen);
  }

  void getProgramName(char* name) override { PutText(name, kProgramNames[curProgram], kVstMaxProgNameLen); }
  bool getProgramNameIndexed(VstInt32, VstInt32 index, char* text) override {
    if (index < 0 || index >= numPrograms) return false;
    PutText(text, kProgramNames[index], kVstMaxProgNameLen);
    return true;
  }

  // "<kind> <program> <value 0> <value 1>"
  VstInt32 getChunk(void** data, bool isPreset) override {
    char text[64];
    std::snprintf(text, sizeof text, "%s %d %.3f %.3f", isPreset ? "preset" : "bank", curProgram, values_[0],
                  values_[1]);
    chunk_ = text;
    *data = chunk_.data();
    return static_cast<VstInt32>(chunk_.size());
  }
  VstInt32 setChunk(void* data, VstInt32 size, bool isPreset) override {
    const std::string text(static_cast<const char*>(data), static_cast<size_t>(size));
    char kind[8] = {};
    int program = 0;
    float a = 0, b = 0;
    if (std::sscanf(text.c_str(), "%7s %d %f %f", kind, &program, &a, &b) != 4) return 0;
    if (std::string(kind) != (isPreset ? "preset" : "bank") || program < 0 || program >= numPrograms) return 0;
    curProgram = program;
    values_[0] = a;
    values_[1] = b;
    return 1;
  }

  VstInt32 processEvents(VstEvents* events) override {
    if (!events) return 0;
    for (VstInt32 i = 0; i < events->numEvents; ++i) {
      const VstEvent* event = events->events[i];
      if (event->type == kVstMidiType) {
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        char text[32];
        std::snprintf(text, sizeof text, "%s%d:%02X%02X%02X", midiLog_.empty() ? "" : " ", midi->deltaFrames,
                      static_cast<uint8_t>(midi->midiData[0]), static_cast<uint8_t>(midi->midiData[1]),
                      static_cast<uint8_t>(midi->midiData[2]));
        midiLog_ += text;
      } else if (event->type == kVstSysExType) {
        const auto* sysex = reinterpret_cast<const VstMidiSysexEvent*>(event);
        sysexBytes_ += sysex->dumpBytes;
        midiLog_ += (midiLog_.empty() ? "" : " ") + std::to_string(sysex->deltaFrames) + ":sysex" +
                    std::to_string(sysex->dumpBytes);
      }
    }
    return 1;
  }

  bool getEffectName(char* name) override {
    PutText(name, "Q27 Test Synth", kVstMaxEffectNameLen);
    return true;
  }
  bool getVendorString(char* text) override {
    PutText(text, "Q27 Tests", kVstMaxVendorStrLen);
    return true;
  }
  VstInt32 getVendorVersion() override { return 0x10203; }
  VstInt32 canDo(char* text) override {
    return text && (std::strcmp(text, "receiveVstEvents") == 0 || std::strcmp(text, "receiveVstMidiEvent") == 0);
  }

  VstIntPtr vendorSpecific(VstInt32 query, VstIntPtr value, void* ptr, float opt) override {
    auto* text = static_cast<char*>(ptr);
    switch (query) {
      case kQueryOpcodeLog:
        PutText(text, log_, kQueryTextSize);
        return 1;
      case kQueryMidiLog:
        PutText(text, midiLog_, kQueryTextSize);
        return 1;
      case kQueryEditorIdles:
        return editor ? static_cast<TestEditor*>(editor)->idles : 0;
      case kQuerySampleRate:
        return static_cast<VstIntPtr>(getSampleRate());
      case kQueryBlockSize:
        return getBlockSize();
      case kQueryModulePath:
        PutText(text, Ufw::ModulePathOf(UfwGetInstance()), kQueryTextSize);
        return 1;
      case kAskAutomate:
        setParameterAutomated(static_cast<VstInt32>(value), opt);
        return 1;
      case kAskUpdateDisplay:
        return updateDisplay();
      case kAskEditGesture: {
        const bool began = beginEdit(static_cast<VstInt32>(value));
        return began && endEdit(static_cast<VstInt32>(value));
      }
      case kAskHostProduct:
        return getHostProductString(text);
      case kAskHostCanDo:
        return canHostDo(text);
      case kAskTimeInfo:
        return reinterpret_cast<VstIntPtr>(getTimeInfo(static_cast<VstInt32>(value)));
      default:
        return 0;
    }
  }

 private:
  float values_[2] = {1.0f, 0.5f};
  std::string chunk_;
  std::string log_;
  std::string midiLog_;
  long sysexBytes_ = 0;
};

// The variants the loader refuses keep their object here: nobody sends them effClose,
// and unloading the library must not leak it.
TestPlugin* g_unclosed = nullptr;
struct UnclosedReaper {
  ~UnclosedReaper() { delete g_unclosed; }
} g_reaper;

TestPlugin::~TestPlugin() {
  if (g_unclosed == this) g_unclosed = nullptr;
}

[[maybe_unused]] AEffect* MakeUnclosed(audioMasterCallback master) {
  delete g_unclosed;
  g_unclosed = new TestPlugin(master);
  return g_unclosed->getAeffect();
}

}  // namespace

#if defined(TEST_PLUGIN_VARIANT_NullEffect)
AEffect* VstPluginCreate(audioMasterCallback) { return nullptr; }
#elif defined(TEST_PLUGIN_VARIANT_BadMagic)
AEffect* VstPluginCreate(audioMasterCallback master) {
  AEffect* effect = MakeUnclosed(master);
  effect->magic = VstFourCC('N', 'o', 'p', 'e');
  return effect;
}
#elif defined(TEST_PLUGIN_VARIANT_NullDispatcher)
AEffect* VstPluginCreate(audioMasterCallback master) {
  AEffect* effect = MakeUnclosed(master);
  effect->dispatcher = nullptr;
  return effect;
}
#elif defined(TEST_PLUGIN_VARIANT_BadIdentify)
AEffect* VstPluginCreate(audioMasterCallback master) { return MakeUnclosed(master); }
#elif defined(TEST_PLUGIN_VARIANT_NoMain)
// Built without the usual entry points: only "VSTPluginMain" is exported.
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback master) {
  return (new TestPlugin(master))->getAeffect();
}
#else
AEffect* VstPluginCreate(audioMasterCallback master) { return (new TestPlugin(master))->getAeffect(); }
#endif
