#pragma once
// A section is one block of the instrument's memory seen through a parameter table: the
// global settings, the edited program, a combination track, an effect unit, the selected
// drum kit. Pages enumerate its parameters, read and write them as values or texts and
// register as sinks to hear of changes. Writing clamps the value, stores it in the data
// image, sends it to the instrument and only then tells the sinks, always on the window
// thread.
//
// Sections never throw: absent ids, bad indices and refused writes answer 0, false, -1
// or an empty text.
#include <cstdint>

#include "synth/params/DisplayText.h"
#include "synth/params/ParamDef.h"

namespace Q27Q0 {

class IBank;
class ISection;

// What SetValueEx and SetValueTextEx do besides writing the image.
enum SetValueFlags : uint32_t {
  kSetNotify = 0x01,         // tell the sinks
  kSetSend = 0x02,           // send the change to the instrument
  kSetSilent = 0x00,         // write only
  kSetOverride = 0x8000,     // write even a read-only row
  kSetNotifyAndSend = 0xFF,  // what SetValue and SetValueText pass
};

// The section byte of a parameter change: the instrument's mode the data belongs to.
// Sub-sections carry their parent's code.
enum SectionCode : int32_t {
  kCodeCombiPlay = 0,
  kCodeCombiEdit = 1,
  kCodeProgPlay = 2,
  kCodeProgEdit = 3,
  kCodeMulti = 4,
  kCodeGlobal = 6,  // the global settings and the global arrays
  kCodeNeverSent = -1,
};

// What a section posts to itself and then delivers to its sinks on the window thread.
enum SectionEvent : int {
  kEventSectionChanged = 1,
  kEventParamRefresh = 2,  // a dependent parameter changed its range, state or value
  kEventParamChanged = 3,
};

// Implemented by the pages. Called on the window thread, under the notice lock the editor
// installed (its UI lock) and under no lock of the section's: a sink may add or remove
// sinks (itself included) from inside a notice.
class ISectionSink {
 public:
  virtual void OnSectionChanged(ISection* section) = 0;
  virtual void OnParamRefresh(ISection* section, ParamId id) = 0;
  virtual void OnParamChanged(ISection* section, ParamId id) = 0;

 protected:
  ~ISectionSink() = default;
};

class ISection {
 public:
  virtual ~ISection() = default;

  // False for null, a sink already registered (add) or one that is not (remove). From
  // another thread RemoveSink waits for a call of that sink in progress, so once it
  // returns the sink is not called again.
  virtual bool AddSink(ISectionSink* sink) = 0;
  virtual bool RemoveSink(ISectionSink* sink) = 0;

  virtual int32_t GetParamCount() const = 0;
  // The id of row index (with the section's id base), -1 for rows without id and for
  // bad indices.
  virtual ParamId GetParamId(int32_t index) const = 0;
  virtual int32_t GetParamIndex(ParamId id) const = 0;
  // A copy of the row as it stands now (range, read-only state and converter may
  // follow other parameters), with its data pointer filled in.
  virtual bool GetParamInfo(int32_t index, ParamDef* out) const = 0;
  virtual bool GetParamInfoById(ParamId id, ParamDef* out) const = 0;

  // Text rows answer the number their text reads as; others the value clamped to the
  // row's range.
  virtual int32_t GetValue(ParamId id) const = 0;
  // SetValueEx with kSetNotifyAndSend.
  virtual int32_t SetValue(ParamId id, int32_t value) = 0;
  // Clamps, writes, sends (kSetSend) and tells the sinks (kSetNotify); answers the value
  // read back. A read-only row is refused unless kSetOverride is given.
  virtual int32_t SetValueEx(ParamId id, int32_t value, uint32_t flags) = 0;
  virtual DisplayText GetValueText(ParamId id) const = 0;
  virtual DisplayText SetValueText(ParamId id, const char* text) = 0;
  virtual DisplayText SetValueTextEx(ParamId id, const char* text, uint32_t flags) = 0;

  // The section's whole block: bytes copied, none for a position outside it.
  virtual int32_t GetDataSize() const = 0;
  virtual int32_t ReadData(void* dest, int32_t position, int32_t length) const = 0;
  virtual int32_t WriteData(const void* src, int32_t position, int32_t length) = 0;
};

class ISectionList {
 public:
  virtual ~ISectionList() = default;
  virtual int32_t GetCount() const = 0;
  // Null for an index outside the list.
  virtual ISection* GetSection(int32_t index) = 0;
};

// Programs, combinations and multis: a sound with its effect units, tracks and
// tone-adjust slots as sub-sections.
class ISoundSection : public ISection {
 public:
  // The sub-section that owns id, or the section itself; false when id names a
  // sub-section the section does not have.
  virtual bool FindSubSection(ParamId id, ISection** out) = 0;
  // Null in the play sections.
  virtual ISection* GetIFXSection() = 0;
  virtual ISection* GetMFX1Section() = 0;
  virtual ISection* GetMFX2Section() = 0;
  virtual ISectionList* GetTrackList() = 0;
  virtual ISectionList* GetToneAdjustList() = 0;
};

// The selected item of a global array and, for drum kits, the selected key.
struct ArraySelection {
  int32_t item;
  int32_t key;
  friend bool operator==(const ArraySelection&, const ArraySelection&) = default;
};

// Drum kits, arpeggio patterns and external-control sets: one item shown at a time.
class IGlobalArraySection : public ISection {
 public:
  // Clamps item and key, selects them on the instrument and tells the sinks.
  virtual ArraySelection Select(int32_t item, int32_t key) = 0;
  virtual ArraySelection GetSelection() const = 0;
  virtual int32_t GetSelectedIndex() const = 0;
  // Select(item, 0); answers the item selected.
  virtual int32_t SelectIndex(int32_t item) = 0;
  // Every item of the array.
  virtual IBank* GetBank() = 0;
};

}  // namespace Q27Q0
