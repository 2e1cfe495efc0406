#pragma once
// The binary interface between an RTAS host and a plug-in module built on our kit.
//
// The module exports "_PI_GetRoutineDescriptor"; asked for kRtkDescriptorSelector it
// answers a ModuleDescriptor, through which the host reaches the module's one effect
// group. The group makes process objects (one per instance of an effect type); the host
// drives each through IProcess and is reached back through the IInstanceHost it hands
// over. Host and module are built from this header; the objects are plain abstract
// classes, so nothing but their tables crosses the library boundary.
#include <cstddef>
#include <cstdint>

struct xcb_connection_t;

namespace rtk {

// A four-character code: the first character in the top byte.
constexpr uint32_t FourCC(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24 | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8 | static_cast<uint32_t>(static_cast<uint8_t>(d));
}

constexpr uint32_t kRtkDescriptorSelector = FourCC('R', 't', 'k', 'D');
constexpr uint32_t kRtkInterfaceVersion = 1;

// Kit error codes answered by the module's entries.
enum : int16_t {
  kRtkNoError = 0,
  kRtkCannotMakeGroup = -7003,
  kRtkUnexpectedFailure = -7401,
  kRtkModuleNotOpen = -7004,
};

// One packet of the MIDI node: the time (frames into the block, 32-bit) at byte 0, the
// number of MIDI bytes (16-bit) at byte 4, the bytes from byte 8. Native byte order.
constexpr size_t kMidiPacketSize = 14;
constexpr size_t kMidiPacketTimeOffset = 0;
constexpr size_t kMidiPacketLengthOffset = 4;
constexpr size_t kMidiPacketDataOffset = 8;
constexpr size_t kMidiPacketMaxData = kMidiPacketSize - kMidiPacketDataOffset;

// Where the host shows a view: its X connection and window, and the port's offset: the
// view's top left corner lies at minus the offset in the window.
struct ViewPort {
  xcb_connection_t* connection;
  uint32_t window;
  int32_t offsetX;
  int32_t offsetY;
};

// A session chunk as the kit stores it: a header of kChunkHeaderSize bytes whose first
// field (32-bit, native order) is the chunk's whole size, then the module's bytes.
constexpr size_t kChunkHeaderSize = 56;

// A rectangle as the kit passes it: top, left, bottom, right.
struct Rect {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

// The page-table type of control surfaces that show eight strips of four rows.
constexpr uint32_t kPageTableMackie = FourCC('M', 'k', 'T', 'L');

// The host's side of one instance. Called on whatever thread the instance runs on.
class IInstanceHost {
 public:
  virtual double SampleRate() = 0;
  virtual int32_t InputCount() = 0;
  virtual int32_t OutputCount() = 0;
  // The instance changed a control's value itself (automation, a restored chunk).
  virtual void ControlChanged(int32_t control, int32_t value) = 0;
  // A gesture on a control begins (touched) or ends; true when the host took it.
  virtual bool TouchControl(int32_t control, bool touched) = 0;
  // False when the host has no tempo and meter source; otherwise true, with *tempo,
  // *numerator and *denominator set where the source gives them (left alone where not).
  virtual bool TempoAndMeter(double* tempo, int32_t* numerator, int32_t* denominator) = 0;
  // The instance's MIDI input node; true when the host registered it.
  virtual bool RegisterMidiNode(const char* name, uint16_t channelMask) = 0;
  virtual void UnregisterMidiNode() = 0;

 protected:
  ~IInstanceHost() = default;
};

class IView {
 public:
  virtual Rect GetRect() = 0;
  // An area of the view to draw again.
  virtual void RedrawArea(Rect area) = 0;
  virtual void Release() = 0;

 protected:
  ~IView() = default;
};

// One instance. Render runs on the host's audio thread, everything else on its main
// thread.
class IProcess {
 public:
  virtual void Release() = 0;

  virtual void MidiLogIn() = 0;
  virtual void MidiLogOut() = 0;
  // One block: the host's channels, the block's place in the session and the MIDI
  // node's packets (kMidiPacketSize bytes each).
  virtual void Render(float* const* inputs, int32_t inputCount, float* const* outputs, int32_t outputCount,
                      int32_t frames, uint32_t samplePosition, const uint8_t* packets, int32_t packetCount) = 0;
  virtual void Idle() = 0;

  // Controls are numbered from 1.
  virtual int32_t ControlCount() = 0;
  virtual uint32_t ControlId(int32_t control) = 0;
  // Long and short names, separated by a line feed.
  virtual const char* ControlName(int32_t control) = 0;
  virtual int32_t GetControlValue(int32_t control) = 0;
  // The host sets a control (its automation or the user at a control surface).
  virtual void SetControlValue(int32_t control, int32_t value) = 0;
  virtual void IncrementControlValue(int32_t control, int32_t delta) = 0;
  // The text of value for control, in a buffer of length bytes.
  virtual void GetValueText(int32_t control, int32_t value, char* buffer, int32_t length) = 0;
  // The value that text stands for.
  virtual int32_t TextToValue(int32_t control, const char* text) = 0;

  virtual int32_t GetPageCount(uint32_t tableType, int32_t rows) = 0;
  virtual int32_t GetPageControl(uint32_t tableType, int32_t rows, int32_t page, int32_t position) = 0;
  virtual bool HasPageTable(uint32_t tableType) = 0;

  // The session chunks the instance registered.
  virtual int32_t ChunkCount() = 0;
  virtual uint32_t ChunkId(int32_t index) = 0;
  virtual const char* ChunkName(int32_t index) = 0;
  virtual int32_t GetChunkSize(uint32_t id) = 0;
  // Fills buffer (size bytes, at least what GetChunkSize answered); false for an
  // unknown chunk.
  virtual bool GetChunk(uint32_t id, uint8_t* buffer, int32_t size) = 0;
  virtual bool SetChunk(uint32_t id, const uint8_t* data, int32_t size) = 0;
  virtual bool CompareChunk(uint32_t id, const uint8_t* data, int32_t size) = 0;

  virtual Rect GetViewRect() = 0;
  // A view of the instance's editor; null when none can be made.
  virtual IView* CreateView() = 0;
  // Shows the view in port, moves it there, or (null) takes it away.
  virtual void SetViewPort(const ViewPort* port) = 0;

 protected:
  ~IProcess() = default;
};

class IPlugInGroup {
 public:
  virtual const char* ManufacturerNames() = 0;
  virtual uint32_t ManufacturerId() = 0;
  virtual const char* ProductNames() = 0;
  virtual uint32_t ProductVersion() = 0;
  virtual int32_t EffectTypeCount() = 0;
  virtual uint32_t EffectTypeId(int32_t type) = 0;
  virtual uint32_t EffectProductId(int32_t type) = 0;
  virtual const char* EffectTypeName(int32_t type) = 0;
  // A new instance of type, initialised; null when none could be made.
  virtual IProcess* CreateProcess(int32_t type, IInstanceHost* host) = 0;

 protected:
  ~IPlugInGroup() = default;
};

// What "_PI_GetRoutineDescriptor" answers for kRtkDescriptorSelector.
struct ModuleDescriptor {
  uint32_t version;
  // The module's group; null while the module is not open.
  IPlugInGroup* (*getGroup)();
};

}  // namespace rtk

extern "C" {
// The host libraries' parts that a module reaches by name.
using RtkOpenCloseProc = int16_t (*)();
// The audio engine library's hand-over of a module's open and close procedures.
using RtkSetPlugInOpenAndCloseProcs = void (*)(RtkOpenCloseProc open, RtkOpenCloseProc close);
// Byte-order fixing of one resource of a registered resource file; true when handled.
using RtkSwapResourceCallback = int32_t (*)(uint32_t type, void* data);
// The host's resource manager: registers a module's resource file.
using RtkRegisterResourceFile = int32_t (*)(const char* path, RtkSwapResourceCallback swap);
using RtkUnregisterResourceFile = int32_t (*)(const char* path);
// The host's system-modal alert.
using RtkShowAlert = void (*)(const char* caption, const char* text);
}
