#pragma once
// Our plug-in library for RTAS modules: the base classes a module derives its effect
// group, effect types, process objects, controls and views from. The kit answers the
// host (RtkInterface.h) and calls the module's overrides; everything a module does not
// override has a plain default here.
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "rtas/kit/RtkInterface.h"

namespace rtk {

// A failure with a kit error code, thrown by kit calls and answered by the module's
// entries as that code.
class CKitError : public std::exception {
 public:
  explicit CKitError(int16_t code) noexcept : code_(code) {}
  int16_t Code() const noexcept { return code_; }
  const char* what() const noexcept override { return "plug-in kit error"; }

 private:
  int16_t code_;
};

// The kit's lock: its calls into a module and the release of the group run under it.
std::recursive_mutex& KitLock();

// A value of [min, max] as a control value: the full signed 32-bit range, min at the
// bottom; and back.
int32_t LinearToControlValue(double x, double min, double max);
double LinearFromControlValue(int32_t value, double min, double max);

// Number texts that do not depend on the host's locale: x with two decimals in a
// buffer of length bytes, and the decimal number text starts with (0 when none).
void WriteDecimal(double x, char* buffer, int32_t length);
double ReadDecimal(const char* text);

// A control with a value on a straight scale from min to max in steps of step.
class CPluginControl_Linear {
 public:
  CPluginControl_Linear(uint32_t id, std::string names, double min, double max, double step, double defaultValue);
  virtual ~CPluginControl_Linear() = default;

  uint32_t GetId() const { return id_; }
  const std::string& GetNames() const { return names_; }
  double GetStep() const { return step_; }
  int32_t GetValue() const;
  void SetValue(int32_t value);
  double ControlValueToFloat(int32_t value) const { return LinearFromControlValue(value, min_, max_); }
  int32_t FloatToControlValue(double x) const { return LinearToControlValue(x, min_, max_); }

  // The value as text, at most length bytes with the terminator; the default writes
  // the float with two decimals.
  virtual void GetValueText(char* buffer, int32_t length, int32_t value);
  // The default reads a decimal number (0 when there is none).
  virtual int32_t ConvertTextToValue(const char* text);

 private:
  uint32_t id_;
  std::string names_;
  double min_, max_, step_;
  int32_t value_;
  mutable std::mutex lock_;
};

// A view the module draws itself.
class CCustomView : public IView {
 public:
  explicit CCustomView(Rect rect) : rect_(rect) {}
  virtual ~CCustomView() = default;
  Rect GetRect() override { return rect_; }
  void RedrawArea(Rect) override {}
  void Release() override { delete this; }

 private:
  Rect rect_;
};

class CEffectTypeRTAS;

// What the kit hands a new process before initialising it.
struct ProcessContext {
  IInstanceHost* host = nullptr;
  // The effect type's text for MIDI node names (kept here: the instance may outlive the
  // group that made it).
  std::string midiNodeText;
  int32_t instanceNumber = 0;
};

// The process object of one instance.
class CEffectProcessRTAS : public IProcess {
 public:
  CEffectProcessRTAS() = default;
  virtual ~CEffectProcessRTAS() = default;
  CEffectProcessRTAS(const CEffectProcessRTAS&) = delete;
  CEffectProcessRTAS& operator=(const CEffectProcessRTAS&) = delete;

  // Called by the kit once, right after the factory made the process.
  void Attach(const ProcessContext& context) { context_ = context; }
  virtual void EffectInit() {}

  // One block (RenderAudio) with the block's packets and position at hand.
  virtual void RenderAudio(float* const* inputs, int32_t inputCount, float* const* outputs, int32_t outputCount,
                           int32_t frames) = 0;
  // The host set control (the value is stored already).
  virtual void UpdateControlValue(int32_t control) { (void)control; }

  // IProcess, with the kit's handling around the module's overrides.
  void Release() override { delete this; }
  void MidiLogIn() override {}
  void MidiLogOut() override {}
  void Render(float* const* inputs, int32_t inputCount, float* const* outputs, int32_t outputCount, int32_t frames,
              uint32_t samplePosition, const uint8_t* packets, int32_t packetCount) override;
  void Idle() override {}
  int32_t ControlCount() override { return static_cast<int32_t>(controls_.size()); }
  uint32_t ControlId(int32_t control) override;
  const char* ControlName(int32_t control) override;
  int32_t GetControlValue(int32_t control) override;
  void SetControlValue(int32_t control, int32_t value) override;
  void IncrementControlValue(int32_t control, int32_t delta) override;
  void GetValueText(int32_t control, int32_t value, char* buffer, int32_t length) override;
  int32_t TextToValue(int32_t control, const char* text) override;
  int32_t GetPageCount(uint32_t tableType, int32_t rows) override;
  int32_t GetPageControl(uint32_t tableType, int32_t rows, int32_t page, int32_t position) override;
  bool HasPageTable(uint32_t) override { return false; }
  int32_t ChunkCount() override { return static_cast<int32_t>(chunks_.size()); }
  uint32_t ChunkId(int32_t index) override;
  const char* ChunkName(int32_t index) override;
  int32_t GetChunkSize(uint32_t) override { return 0; }
  bool GetChunk(uint32_t, uint8_t*, int32_t) override { return false; }
  bool SetChunk(uint32_t, const uint8_t*, int32_t) override { return false; }
  bool CompareChunk(uint32_t, const uint8_t*, int32_t) override { return false; }
  Rect GetViewRect() override { return Rect{}; }
  IView* CreateView() override { return nullptr; }
  void SetViewPort(const ViewPort* port) override;

 protected:
  IInstanceHost* Host() const { return context_.host; }
  const ProcessContext& Context() const { return context_; }
  double HostSampleRate() const;
  int32_t HostInputCount() const;
  int32_t HostOutputCount() const;

  // Controls, numbered from 1 in the order they were added.
  void AddControl(std::unique_ptr<CPluginControl_Linear> control);
  CPluginControl_Linear* GetControl(int32_t control) const;
  // Sets a control from inside the instance and tells the host; the module is not
  // called back.
  void ChangeControlValue(int32_t control, int32_t value);
  // Sets a control as the host would: stored, UpdateControlValue, and the host told.
  void SetControlValueThroughKit(int32_t control, int32_t value);
  bool TouchControl(int32_t control, bool touched);

  void DefineChunk(uint32_t id, std::string name);

  // The block being rendered.
  uint32_t BlockSamplePosition() const { return samplePosition_; }
  const uint8_t* MidiPackets() const { return packets_; }
  int32_t MidiPacketCount() const { return packetCount_; }

  // The port the view is shown in, when any.
  bool HasViewPort() const { return hasViewPort_; }
  const ViewPort& CurrentViewPort() const { return viewPort_; }

 private:
  ProcessContext context_;
  std::vector<std::unique_ptr<CPluginControl_Linear>> controls_;
  struct Chunk {
    uint32_t id;
    std::string name;
  };
  std::vector<Chunk> chunks_;
  uint32_t samplePosition_ = 0;
  const uint8_t* packets_ = nullptr;
  int32_t packetCount_ = 0;
  ViewPort viewPort_{};
  bool hasViewPort_ = false;
};

// The MIDI side of a process: its input node.
class CEffectProcessMIDI {
 public:
  virtual ~CEffectProcessMIDI() = default;

 protected:
  // MIDI input for the channels of mask.
  void EnableMidiInput(uint16_t channelMask) { channelMask_ = channelMask; }
  // Registers the node with the host, named by the effect type's node text, a blank
  // and the instance number; true when the host took it.
  bool RegisterMidiNode(const ProcessContext& context);
  void UnregisterMidiNode(const ProcessContext& context);
  uint16_t MidiChannelMask() const { return channelMask_; }

 private:
  uint16_t channelMask_ = 0;
};

using ProcessFactory = CEffectProcessRTAS* (*)();

class CEffectTypeRTAS {
 public:
  CEffectTypeRTAS(uint32_t typeId, uint32_t productId, int32_t bufferSize, int32_t channels);
  virtual ~CEffectTypeRTAS() = default;

  uint32_t TypeId() const { return typeId_; }
  uint32_t ProductId() const { return productId_; }
  void SetName(std::string names) { names_ = std::move(names); }
  const std::string& Names() const { return names_; }
  // The text that names the type's MIDI nodes: the short name.
  std::string MidiNodeText() const;
  void SetSetting(int32_t setting) { setting_ = setting; }
  void SetStemFormat(int32_t inputs, int32_t outputs, int32_t sidechain) {
    stem_[0] = inputs, stem_[1] = outputs, stem_[2] = sidechain;
  }
  void SetProcessFactory(ProcessFactory factory) { factory_ = factory; }
  ProcessFactory Factory() const { return factory_; }

 private:
  uint32_t typeId_;
  uint32_t productId_;
  int32_t bufferSize_;
  int32_t channels_;
  std::string names_;
  int32_t setting_ = 0;
  int32_t stem_[3] = {};
  ProcessFactory factory_ = nullptr;
};

class CEffectGroup : public IPlugInGroup {
 public:
  CEffectGroup() = default;
  virtual ~CEffectGroup() = default;
  CEffectGroup(const CEffectGroup&) = delete;
  CEffectGroup& operator=(const CEffectGroup&) = delete;

  // Makes the effect types (CreateEffectTypes); a kit error when there are none.
  void Initialize();

  const char* ManufacturerNames() override { return manufacturerNames_.c_str(); }
  uint32_t ManufacturerId() override { return manufacturerId_; }
  const char* ProductNames() override { return productNames_.c_str(); }
  uint32_t ProductVersion() override { return productVersion_; }
  int32_t EffectTypeCount() override { return static_cast<int32_t>(types_.size()); }
  uint32_t EffectTypeId(int32_t type) override;
  uint32_t EffectProductId(int32_t type) override;
  const char* EffectTypeName(int32_t type) override;
  IProcess* CreateProcess(int32_t type, IInstanceHost* host) override;

 protected:
  virtual void CreateEffectTypes() = 0;
  void AddEffectType(std::unique_ptr<CEffectTypeRTAS> type);
  void DefineManufacturerNames(std::string names) { manufacturerNames_ = std::move(names); }
  void DefineManufacturerId(uint32_t id) { manufacturerId_ = id; }
  void DefineProductNames(std::string names) { productNames_ = std::move(names); }
  void DefineProductVersion(uint32_t version) { productVersion_ = version; }
  void DefineGroupSetting(int32_t setting) { setting_ = setting; }

 private:
  const CEffectTypeRTAS* Type(int32_t type) const;

  std::string manufacturerNames_, productNames_;
  uint32_t manufacturerId_ = 0, productVersion_ = 0;
  int32_t setting_ = 0;
  int32_t instances_ = 0;
  std::vector<std::unique_ptr<CEffectTypeRTAS>> types_;
};

// A group of MIDI instruments.
class CEffectGroupMIDI : public CEffectGroup {};

}  // namespace rtk
