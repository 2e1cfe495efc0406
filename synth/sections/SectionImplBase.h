#pragma once
// The behaviour every section shares, as a template over the concrete class (Impl) and
// the interface it implements (ISection, ISoundSection or IGlobalArraySection).
//
// A section is made empty and bound once by its owner. The concrete class adjusts rows
// by overriding GetParamInfo (everything else reads rows through it, so adjusted ranges,
// converters and read-only states hold for reads, writes and received changes alike),
// and may hide two hooks:
//   AfterSet(id, flags)  what follows a write that asks for notification; the default
//                        posts parameter-changed for the id;
//   SendRaw(row, raw)    how a written value reaches the instrument; the default sends a
//                        parameter change with the section's code and waits for the reply.
//
// Threads: the window thread reads and writes; the MIDI input thread applies received
// changes (ApplyReceived). The bytes are guarded by the owner's data lock, which is
// taken only around reads and writes of bytes: never while sending, which blocks for the
// instrument's reply, nor while posting, which on the window thread tells the sinks at
// once.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>

#include "synth/params/Accessors.h"
#include "synth/image/IHostProxy.h"
#include "synth/link/IRemoteMIDI.h"
#include "synth/sections/ISection.h"
#include "synth/link/NoticeCoalescer.h"
#include "synth/params/ParamTable.h"
#include "synth/sections/SectionSinkList.h"
#include "synth/params/StringConverters.h"
#include "base/AsyncDispatch.h"
#include "base/CriticalSection.h"

namespace Q27Q0 {

// What the owner binds a section to.
struct SectionBinding {
  IHostProxy* owner = nullptr;
  const CParamTable* table = nullptr;
  int32_t idBase = 0;
  int32_t code = kCodeNeverSent;
  uint8_t* data = nullptr;
  int32_t size = 0;
  const uint8_t* initialData = nullptr;  // the factory block of this kind, or null
};

// The owner's model; the Q70's without an owner.
inline int ModelOf(IHostProxy* owner) { return owner ? owner->GetModel() : 1; }

inline bool IsReadOnlyRow(const ParamDef& row) { return (row.flags & (kParamReadOnly | kParamReadOnly2)) != 0; }
inline bool IsNumberRow(const ParamDef& row) {
  return row.converterKind >= kConvContinuous && row.converterKind <= kConvSwitch;
}
// Parameters of the editor's own (setup, real-time-control page, names) never travel.
inline bool IsLocalId(ParamId id) { return (id & 0x8000) != 0; }
// min wins when the two cross.
inline int32_t ClampToRow(int32_t v, const ParamDef& row) {
  if (v > row.maxValue) v = row.maxValue;
  if (v < row.minValue) v = row.minValue;
  return v;
}

// The sections of the sound being played or edited, by the mode they serve.
struct SoundSectionSet {
  ISoundSection* combiPlay = nullptr;
  ISoundSection* combiEdit = nullptr;
  ISoundSection* progPlay = nullptr;
  ISoundSection* progEdit = nullptr;
  ISoundSection* multi = nullptr;

  // The section of a SynthMode; null for the global mode.
  ISoundSection* ByMode(int mode) const {
    switch (mode) {
      case kModeCombiPlay: return combiPlay;
      case kModeCombiEdit: return combiEdit;
      case kModeProgramPlay: return progPlay;
      case kModeProgramEdit: return progEdit;
      case kModeMulti: return multi;
      default: return nullptr;
    }
  }
};

// The owner's way into any section: a change the instrument sent.
class IReceivedChangeTarget {
 public:
  // The field takes the raw value as it came (no clamping, nothing sent) and the
  // section reports it with its follow-ups. Absent, read-only, header and text rows are
  // skipped (false).
  virtual bool ApplyReceived(ParamId id, int32_t raw) = 0;

 protected:
  ~IReceivedChangeTarget() = default;
};

template <class Impl, class Interface>
class CSectionImplBaseT : public Interface, public IAsyncDispatchHandler, public IReceivedChangeTarget {
 public:
  CSectionImplBaseT() = default;
  CSectionImplBaseT(const CSectionImplBaseT&) = delete;
  CSectionImplBaseT& operator=(const CSectionImplBaseT&) = delete;

  void Bind(const SectionBinding& binding) {
    CUfwAutoLock lock(DataLock(binding.owner));
    owner_ = binding.owner;
    table_ = binding.table;
    idBase_ = binding.idBase;
    code_ = binding.code;
    data_ = binding.data;
    size_ = binding.size < 0 ? 0 : binding.size;
    initialData_ = binding.initialData;
    sinks_.SetGate(binding.owner ? binding.owner->GetNoticeGate() : nullptr);
  }

  IHostProxy* Owner() const { return owner_; }
  int32_t Code() const { return code_; }
  int32_t IdBase() const { return idBase_; }
  const CParamTable* Table() const {
    CUfwAutoLock lock(DataLock());
    return table_;
  }
  uint8_t* Data() const { return data_; }
  int32_t SinkCount() const { return sinks_.Count(); }

  // ---- ISection ----
  bool AddSink(ISectionSink* sink) override { return sinks_.Add(sink); }
  bool RemoveSink(ISectionSink* sink) override { return sinks_.Remove(sink); }

  int32_t GetParamCount() const override {
    CUfwAutoLock lock(DataLock());
    return table_ ? table_->GetCount() : 0;
  }

  ParamId GetParamId(int32_t index) const override {
    CUfwAutoLock lock(DataLock());
    const ParamDef* row = table_ ? table_->GetRow(index) : nullptr;
    return row == nullptr || row->id == -1 ? -1 : row->id + idBase_;
  }

  int32_t GetParamIndex(ParamId id) const override {
    if (id == -1) return -1;
    CUfwAutoLock lock(DataLock());
    return table_ ? table_->FindIndex(id - idBase_) : -1;
  }

  bool GetParamInfo(int32_t index, ParamDef* out) const override {
    if (out == nullptr) return false;
    CUfwAutoLock lock(DataLock());
    const ParamDef* row = table_ ? table_->GetRow(index) : nullptr;
    if (row == nullptr) return false;
    *out = *row;
    if (out->id != -1) out->id += idBase_;
    out->data = data_;
    if (IsNumberRow(*out)) {
      const IAccessorI* acc = NumericAccessor(out->accessor);
      if ((out->flags & kParamReportDefault) == 0 && initialData_ != nullptr && acc != nullptr)
        out->initValue = acc->Get(initialData_, out->offset);
      else
        out->initValue = out->defaultValue;
    }
    return true;
  }

  bool GetParamInfoById(ParamId id, ParamDef* out) const override {
    CUfwAutoLock lock(DataLock());
    const int32_t index = this->GetParamIndex(id);
    return index >= 0 && this->GetParamInfo(index, out);
  }

  int32_t GetValue(ParamId id) const override {
    CUfwAutoLock lock(DataLock());
    ParamDef row;
    if (!this->GetParamInfoById(id, &row)) return 0;
    return ReadValue(row);
  }

  int32_t SetValue(ParamId id, int32_t value) override { return this->SetValueEx(id, value, kSetNotifyAndSend); }

  int32_t SetValueEx(ParamId id, int32_t value, uint32_t flags) override {
    ParamDef row;
    int32_t result = 0;
    int32_t raw = 0;
    bool send = false;
    {
      CUfwAutoLock lock(DataLock());
      if (!this->GetParamInfoById(id, &row)) return 0;
      if (IsReadOnlyRow(row) && (flags & kSetOverride) == 0) return 0;
      if (row.converterKind == kConvText) {
        const IAccessorS* acc = TextAccessor(row.accessor);
        if (acc != nullptr && row.converter != nullptr) {
          const DisplayText stored =
              acc->SetString(row.data, row.offset, std::string(row.converter->ToText(value).Full()).c_str());
          result = row.converter->FromText(std::string(stored.Full()).c_str());
        }
      } else if (IsNumberRow(row)) {
        if (const IAccessorI* acc = NumericAccessor(row.accessor)) {
          result = acc->Set(row.data, row.offset, ClampToRow(value, row));
          raw = acc->GetRaw(row.data, row.offset);
          send = (flags & kSetSend) != 0;
        }
      }
    }
    if (send) Self().SendRaw(row, raw);
    if (flags & kSetNotify) Self().AfterSet(id, flags);
    return result;
  }

  DisplayText GetValueText(ParamId id) const override {
    CUfwAutoLock lock(DataLock());
    ParamDef row;
    if (!this->GetParamInfoById(id, &row)) return DisplayText();
    return ReadText(row);
  }

  DisplayText SetValueText(ParamId id, const char* text) override {
    return this->SetValueTextEx(id, text, kSetNotifyAndSend);
  }

  DisplayText SetValueTextEx(ParamId id, const char* text, uint32_t flags) override {
    ParamDef row;
    DisplayText result;
    int32_t raw = 0;
    bool send = false;
    {
      CUfwAutoLock lock(DataLock());
      if (!this->GetParamInfoById(id, &row)) return DisplayText();
      if (IsReadOnlyRow(row) && (flags & kSetOverride) == 0) return DisplayText();
      if (row.converterKind == kConvText) {
        if (const IAccessorS* acc = TextAccessor(row.accessor)) result = acc->SetString(row.data, row.offset, text);
      } else if (IsNumberRow(row)) {
        const IAccessorI* acc = NumericAccessor(row.accessor);
        int32_t typed = 0;
        if (acc != nullptr && row.converter != nullptr && !row.converter->ReadTyped(text, &typed)) {
          // A text that does not read as a value keeps the value it had.
          return row.converter->ToText(acc->Get(row.data, row.offset));
        }
        if (acc != nullptr && row.converter != nullptr) {
          const int32_t v = ClampToRow(typed, row);
          acc->Set(row.data, row.offset, v);
          result = row.converter->ToText(acc->Get(row.data, row.offset));
          raw = acc->GetRaw(row.data, row.offset);
          send = (flags & kSetSend) != 0;
        }
      }
    }
    if (send) Self().SendRaw(row, raw);
    if (flags & kSetNotify) Self().AfterSet(id, flags);
    return result;
  }

  int32_t GetDataSize() const override { return size_; }

  int32_t ReadData(void* dest, int32_t position, int32_t length) const override {
    const int32_t n = Span(dest, position, length);
    if (n == 0) return 0;
    CUfwAutoLock lock(DataLock());
    std::memcpy(dest, data_ + position, static_cast<size_t>(n));
    return n;
  }

  int32_t WriteData(const void* src, int32_t position, int32_t length) override {
    const int32_t n = Span(src, position, length);
    if (n == 0) return 0;
    {
      CUfwAutoLock lock(DataLock());
      std::memcpy(data_ + position, src, static_cast<size_t>(n));
    }
    Self().AfterWriteData();
    return n;
  }

  // ---- the owner's side ----

  bool ApplyReceived(ParamId id, int32_t raw) override {
    if (!WriteReceived(id, raw)) return false;
    Self().AfterSet(id, kSetNotify);
    return true;
  }

  // The write of ApplyReceived alone, telling nobody.
  bool WriteReceived(ParamId id, int32_t raw) {
    CUfwAutoLock lock(DataLock());
    ParamDef row;
    if (!this->GetParamInfoById(id, &row) || IsReadOnlyRow(row) || !IsNumberRow(row)) return false;
    const IAccessorI* acc = NumericAccessor(row.accessor);
    if (acc == nullptr) return false;
    acc->SetRaw(row.data, row.offset, raw);
    return true;
  }

  // Queues a SectionEvent for the sinks: told at once on the window thread unless
  // forced, else when the window thread next pumps its messages, with one notice per
  // code and id in flight.
  void PostEvent(int code, ParamId id = 0, bool forcePost = false) {
    IAsyncDispatch* dispatch = owner_ ? owner_->GetAsyncDispatch() : nullptr;
    if (dispatch == nullptr) return;
    if (!dispatch->WouldQueue(forcePost)) {
      dispatch->PostCall(this, code, id, false);
      return;
    }
    if (!posted_.Claim(code, id)) return;
    if (dispatch->PostCall(this, code, id, forcePost) == 0) posted_.Release(code, id);
  }

  // ---- hooks (see the top of the file) ----
  void AfterSet(ParamId id, uint32_t /*flags*/) { PostEvent(kEventParamChanged, id); }
  void SendRaw(const ParamDef& row, int32_t raw) { SendParameterChange(row, raw); }
  void AfterWriteData() { PostEvent(kEventSectionChanged); }

  // ---- IAsyncDispatchHandler ----
  void OnTimer(int) override {}
  int OnPostedCall(int code, int param) override {
    posted_.Release(code, param);
    sinks_.Deliver(static_cast<Interface*>(this), code, param);
    return 0;
  }

 protected:
  Impl& Self() { return static_cast<Impl&>(*this); }

  CUfwCriticalSection& DataLock() const { return DataLock(owner_); }
  CUfwCriticalSection& DataLock(IHostProxy* owner) const { return owner ? owner->GetDataLock() : localLock_; }

  IRemoteMIDI* Link() const { return owner_ ? owner_->GetRemoteMIDI() : nullptr; }
  const uint8_t* InitialData() const { return initialData_; }

  // The value of a row as GetValue gives it; the caller holds the data lock.
  static int32_t ReadValue(const ParamDef& row) {
    if (row.converterKind == kConvText) {
      const IAccessorS* acc = TextAccessor(row.accessor);
      if (acc == nullptr || row.converter == nullptr) return 0;
      return row.converter->FromText(std::string(acc->GetString(row.data, row.offset).Full()).c_str());
    }
    if (!IsNumberRow(row)) return 0;
    const IAccessorI* acc = NumericAccessor(row.accessor);
    return acc ? ClampToRow(acc->Get(row.data, row.offset), row) : 0;
  }

  static DisplayText ReadText(const ParamDef& row) {
    if (row.converterKind == kConvText) {
      const IAccessorS* acc = TextAccessor(row.accessor);
      return acc ? acc->GetString(row.data, row.offset) : DisplayText();
    }
    if (!IsNumberRow(row)) return DisplayText();
    const IAccessorI* acc = NumericAccessor(row.accessor);
    if (acc == nullptr || row.converter == nullptr) return DisplayText();
    return row.converter->ToText(acc->Get(row.data, row.offset));
  }

  // The parameter change of a number row, with the section's code and the row's id.
  // Returns when the instrument has answered or the wait has timed out; the result is
  // not looked at: the image keeps the value either way.
  void SendParameterChange(const ParamDef& row, int32_t raw) {
    if (code_ == kCodeNeverSent || IsLocalId(row.id) || !IsNumberRow(row)) return;
    if (IRemoteMIDI* link = Link()) link->SendParameterChange(code_, row.id, raw);
  }

  // Replaces the table and initial data (effect units change type); under the data
  // lock, as readers on other threads look at them.
  void Rebind(const CParamTable* table, const uint8_t* initialData) {
    CUfwAutoLock lock(DataLock());
    table_ = table;
    initialData_ = initialData;
  }

  // Bytes of the block that a copy at position may touch; 0 when refused.
  int32_t Span(const void* buffer, int32_t position, int32_t length) const {
    if (buffer == nullptr || data_ == nullptr || position < 0 || length <= 0 || position >= size_) return 0;
    return std::min(length, size_ - position);
  }

 private:
  IHostProxy* owner_ = nullptr;
  CSectionSinkList sinks_;
  CPostedNotices posted_;
  const CParamTable* table_ = nullptr;
  int32_t idBase_ = 0;
  int32_t code_ = kCodeNeverSent;
  uint8_t* data_ = nullptr;
  int32_t size_ = 0;
  const uint8_t* initialData_ = nullptr;
  mutable CUfwCriticalSection localLock_;  // for a section not yet bound to an owner
};

// A list of sub-sections, held by value.
template <class T>
class CSectionListImplBaseT final : public ISectionList {
 public:
  explicit CSectionListImplBaseT(int32_t count) : items_(static_cast<size_t>(count < 0 ? 0 : count)) {}
  int32_t GetCount() const override { return static_cast<int32_t>(items_.size()); }
  ISection* GetSection(int32_t index) override { return At(index); }
  T* At(int32_t index) {
    return index >= 0 && index < GetCount() ? &items_[static_cast<size_t>(index)] : nullptr;
  }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }

 private:
  std::deque<T> items_;
};

}  // namespace Q27Q0
