#include "tests/sections/SectionTestHost.h"

#include <algorithm>
#include <utility>

#include "synth/ParamTable.h"
#include "synth/platform/AsyncDispatchLinux.h"
#include "synth/platform/MessageLoop.h"
#include "synth/tables/ParamTableDirectory.h"

namespace SectionTest {

namespace {

// Every number row of the table at its default, written through its accessor.
std::vector<uint8_t> DefaultBlock(int table, size_t size) {
  std::vector<uint8_t> block(size, 0);
  const ParamTableDesc* desc = GetParamTableDesc(table);
  if (desc == nullptr) return block;
  const CParamTable* t = CParamTablePool::Instance().Get(*desc, kModelQ70);
  for (int32_t i = 0; i < t->GetCount(); ++i) {
    const ParamDef* row = t->GetRow(i);
    const IAccessorI* acc = NumericAccessor(row->accessor);
    if (acc != nullptr && row->offset >= 0 && size_t(row->offset) < size) acc->Set(block.data(), row->offset, row->defaultValue);
  }
  return block;
}

// Writes the track or slot table's defaults at each of count places.
void Parts(std::vector<uint8_t>& sound, int table, size_t offset, size_t size, int count) {
  const std::vector<uint8_t> part = DefaultBlock(table, size);
  for (int t = 0; t < count; ++t) std::copy(part.begin(), part.end(), sound.begin() + offset + size * t);
}

}  // namespace

TestFactory::TestFactory()
    : program(DefaultBlock(0, kProgramSize)),
      combi(DefaultBlock(2, kCombiSize)),
      multi(DefaultBlock(6, kMultiSize)),
      global(DefaultBlock(10, kGlobalSize)),
      drumKit(DefaultBlock(11, kDrumKitSize)),
      arpPattern(DefaultBlock(12, kArpPatternSize)),
      extControlSet(DefaultBlock(13, kExtControlSetSize)),
      presetPatterns(kPresetArpPatternCount * kArpPatternSize, 0),
      presetKits(9 * kDrumKitSize, 0) {
  Parts(combi, 3, 128, 28, 8);
  Parts(multi, 7, 128, 28, 16);
  for (int t = 0; t < 90; ++t) {
    const std::vector<uint8_t> unit = DefaultBlock(kFirstEffectTable + t, kEffectUnitSize);
    std::copy(unit.begin(), unit.end(), effects[t]);
  }
  for (size_t i = 0; i < kPresetArpPatternCount; ++i) {
    std::copy(arpPattern.begin(), arpPattern.end(), presetPatterns.begin() + i * kArpPatternSize);
    const char* names[] = {"UP              ", "DOWN            ", "ALT1            ", "ALT2            ",
                           "RANDOM          "};
    std::copy(names[i], names[i] + 16, presetPatterns.begin() + i * kArpPatternSize);
  }
}

SectionFactoryData TestFactory::Data() const {
  SectionFactoryData d;
  d.program = program.data();
  d.combi = combi.data();
  d.multi = multi.data();
  d.global = global.data();
  d.drumKit = drumKit.data();
  d.arpPattern = arpPattern.data();
  d.extControlSet = extControlSet.data();
  d.effectDefaults = effects;
  d.presetArpPatterns = presetPatterns.data();
  d.presetDrumKits = presetKits.data();
  return d;
}

const TestFactory& Factory() {
  static const TestFactory factory;
  return factory;
}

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
    : model_(static_cast<uint8_t>(model)),
      link_(link),
      image_(kImageSize, 0),
      gm_(2 * kProgramBankSize, 0),
      dispatch_(AsyncDispatchLinux::CreateAsyncDispatch()) {
  const TestFactory& f = Factory();
  std::copy(f.program.begin(), f.program.end(), image_.begin() + kCurProgramOffset);
  std::copy(f.combi.begin(), f.combi.end(), image_.begin() + kCurCombiOffset);
  std::copy(f.multi.begin(), f.multi.end(), image_.begin() + kCurMultiOffset);
  std::copy(f.global.begin(), f.global.end(), image_.begin() + kGlobalOffset);
  for (uint32_t k = 0; k < kDrumKitCount; ++k)
    std::copy(f.drumKit.begin(), f.drumKit.end(), image_.begin() + kDrumKitOffset + k * kDrumKitSize);
  for (uint32_t p = 0; p < kUserArpPatternCount; ++p)
    std::copy(f.arpPattern.begin(), f.arpPattern.end(), image_.begin() + kArpPatternOffset + p * kArpPatternSize);
  for (uint32_t s = 0; s < kExtControlSetCount; ++s)
    std::copy(f.extControlSet.begin(), f.extControlSet.end(),
              image_.begin() + kExtControlOffset + s * kExtControlSetSize);
  for (uint32_t p = 0; p < 5 * kSoundsPerBank; ++p)
    std::copy(f.program.begin(), f.program.end(), image_.begin() + kProgramOffset + p * kProgramSize);
  sections_.Bind(this, f.Data());
}

CTestHost::~CTestHost() = default;

void CTestHost::SetModes(uint8_t mode, uint8_t hardwareMode) {
  mode_ = mode;
  hardwareMode_ = hardwareMode;
}

uint8_t CTestHost::GetSoundMode() {
  switch (hardwareMode_.load()) {
    case 0:
    case 1:
      return 0;
    case 2:
    case 3:
      return 2;
    case 4:
      return 4;
    default:
      return 255;
  }
}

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
