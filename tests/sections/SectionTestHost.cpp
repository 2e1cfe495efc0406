#include "tests/sections/SectionTestHost.h"

#include <algorithm>
#include <utility>

#include "base/AsyncDispatchLinux.h"
#include "base/MessageLoop.h"

namespace SectionTest {

// ---------------------------------------------------------------------------------------

std::vector<CRecordingLink::Sent> CRecordingLink::All() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

std::vector<CRecordingLink::Sent> CRecordingLink::Take() {
  std::lock_guard lock(mutex_);
  return std::exchange(sent_, {});
}

void CRecordingLink::Clear() { Take(); }

RemoteResult CRecordingLink::Record(Sent::Kind kind, std::vector<int32_t> args) {
  {
    std::lock_guard lock(mutex_);
    sent_.push_back({kind, std::move(args)});
  }
  if (duringSend) duringSend();
  return result;
}

RemoteResult CRecordingLink::SendShortMessage(uint64_t, const uint8_t* bytes, uint32_t length) {
  return Record(Sent::Short, std::vector<int32_t>(bytes, bytes + length));
}
RemoteResult CRecordingLink::SendCurMultiDump(const uint8_t* data, uint32_t size) {
  return Record(Sent::CurMultiDump, {int32_t(size), data[size - 4]});
}
RemoteResult CRecordingLink::SendMasterVolume(int volume) { return Record(Sent::MasterVolume, {volume}); }
RemoteResult CRecordingLink::SendParameterChange(int sectionCode, int id, int value) {
  return Record(Sent::Param, {sectionCode, id, value});
}
RemoteResult CRecordingLink::SendDrumkitParameterChange(int kit, int key, int parameter, int value) {
  return Record(Sent::Drumkit, {kit, key, parameter, value});
}
RemoteResult CRecordingLink::SendArppatParameterChange(int pattern, int parameter, int index, int value) {
  return Record(Sent::Arppat, {pattern, parameter, index, value});
}
RemoteResult CRecordingLink::SendExtControlParameterChange(int set, int parameter, int value) {
  return Record(Sent::ExtControl, {set, parameter, value});
}

// ---------------------------------------------------------------------------------------

CTestHost::CTestHost(int model, IRemoteMIDI* link)
    : model_(static_cast<uint8_t>(model)), link_(link), dispatch_(AsyncDispatchLinux::CreateAsyncDispatch()) {
  image_.ResetToFactory(model);
  sections_.Bind(this, GetFactoryBlocks(model));
}

CTestHost::~CTestHost() = default;

void CTestHost::SetModes(uint8_t mode, uint8_t hardwareMode) {
  mode_ = mode;
  hardwareMode_ = hardwareMode;
}

uint8_t CTestHost::GetSoundMode() { return SoundModeOf(hardwareMode_.load()); }

void CTestHost::Pump() { Ufw::MessageLoop::Current().PumpPending(); }

// ---------------------------------------------------------------------------------------

void CRecordingSink::Record(const Notice& n) {
  {
    std::lock_guard lock(mutex_);
    notices_.push_back(n);
    threads_.push_back(std::this_thread::get_id());
  }
  if (inside) inside(n);
}

std::vector<Notice> CRecordingSink::Take() {
  std::lock_guard lock(mutex_);
  return std::exchange(notices_, {});
}

std::vector<Notice> CRecordingSink::Notices() const {
  std::lock_guard lock(mutex_);
  return notices_;
}

size_t CRecordingSink::Count() const {
  std::lock_guard lock(mutex_);
  return notices_.size();
}

std::vector<std::thread::id> CRecordingSink::Threads() const {
  std::lock_guard lock(mutex_);
  return threads_;
}

bool Has(const std::vector<Notice>& list, ISection* section, int code, ParamId id) {
  return std::find(list.begin(), list.end(), Notice{section, code, id}) != list.end();
}

}  // namespace SectionTest
