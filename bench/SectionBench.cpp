// What the pages ask of the sections on every refresh, and what a received change costs
// on the input thread, in operations per second: every row of the program edit view read
// as a value and as text, a silent write, an alias read through the global section, and
// a received change applied and posted.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "synth/image/DataImage.h"
#include "synth/image/FactoryData.h"
#include "synth/sections/SynthSections.h"
#include "base/AsyncDispatchLinux.h"
#include "base/MessageLoop.h"

namespace Q27Q0 {
namespace {

// The sections' owner without a link: an image, its lock and a dispatcher here.
class CBenchHost final : public IHostProxy {
 public:
  CBenchHost() : dispatch_(AsyncDispatchLinux::CreateAsyncDispatch()) {
    image_.ResetToFactory(kModelQ70);
    sections_.Bind(this, GetFactoryBlocks(kModelQ70));
  }
  CSynthSections& Sections() { return sections_; }

  IAsyncDispatch* GetAsyncDispatch() override { return dispatch_.get(); }
  uint8_t GetModel() override { return kModelQ70; }
  uint8_t GetMode() override { return 3; }
  uint8_t GetHardwareMode() override { return 3; }
  uint8_t GetSoundMode() override { return 2; }
  int GetTempo() override { return sections_.RTC().GetValue(CRTCSectionImpl::kTempo); }
  IRemoteMIDI* GetRemoteMIDI() override { return nullptr; }
  uint8_t* GetDataImage() override { return image_.Data(); }
  const uint8_t* GetGMBankData() override { return GetFactoryBlocks(kModelQ70).gmBanks; }
  CUfwCriticalSection& GetDataLock() override { return image_.Lock(); }
  const CNoticeGate* GetNoticeGate() override { return nullptr; }

 private:
  CDataImage image_;
  std::unique_ptr<IAsyncDispatch> dispatch_;
  CSynthSections sections_;
};

std::vector<ParamId> Ids(const ISection& section) {
  std::vector<ParamId> ids;
  for (int32_t i = 0; i < section.GetParamCount(); ++i)
    if (section.GetParamId(i) != -1) ids.push_back(section.GetParamId(i));
  return ids;
}

void ProgramEditGetValue(benchmark::State& state) {
  CBenchHost host;
  const ISection& edit = host.Sections().ProgEdit();
  const std::vector<ParamId> ids = Ids(edit);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(edit.GetValue(ids[i]));
    i = (i + 1) % ids.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ProgramEditGetValue);

void ProgramEditGetValueText(benchmark::State& state) {
  CBenchHost host;
  const ISection& edit = host.Sections().ProgEdit();
  const std::vector<ParamId> ids = Ids(edit);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(edit.GetValueText(ids[i]));
    i = (i + 1) % ids.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ProgramEditGetValueText);

void TrackSlopeGetValue(benchmark::State& state) {
  CBenchHost host;
  const ISection& track = *host.Sections().Multi().Track(0);
  for (auto _ : state) benchmark::DoNotOptimize(track.GetValue(0x0120));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TrackSlopeGetValue);

void ProgramEditSilentSet(benchmark::State& state) {
  CBenchHost host;
  ISection& edit = host.Sections().ProgEdit();
  int32_t v = 40;
  for (auto _ : state) {
    benchmark::DoNotOptimize(edit.SetValueEx(0x1C00, v, kSetSilent));
    v = v == 240 ? 40 : v + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ProgramEditSilentSet);

void GlobalAliasGetValue(benchmark::State& state) {
  CBenchHost host;
  const ISection& global = host.Sections().Global();
  for (auto _ : state) benchmark::DoNotOptimize(global.GetValue(0x7C13));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GlobalAliasGetValue);

// A received change on the input thread: applied raw and posted to the window thread,
// which drains its queue now and then.
void ReceivedChange(benchmark::State& state) {
  CBenchHost host;
  CSynthSections& sections = host.Sections();
  int32_t v = 40;
  int64_t n = 0;
  for (auto _ : state) {
    sections.ApplyParameterChange(kCodeProgEdit, 0x1C00, v);
    v = v == 240 ? 40 : v + 1;
    if (++n % 256 == 0) Ufw::MessageLoop::Current().PumpPending();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ReceivedChange);

}  // namespace
}  // namespace Q27Q0

BENCHMARK_MAIN();
