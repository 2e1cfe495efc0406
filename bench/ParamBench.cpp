// Conversions and lookups the pages make on every redraw and every typed value, reported
// as items (operations) per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "synth/params/NameConverters.h"
#include "synth/params/ParamTable.h"
#include "synth/params/StringConverters.h"
#include "synth/tables/NameTables.h"
#include "synth/tables/ParamTableDirectory.h"

namespace Q27Q0 {
namespace {

constexpr const char* kPlain = "%.0f,v";
constexpr const char* kFine = "-250~250\t-2.5~2.5\t%+.2f,v";
constexpr const char* kPanPair = "0\tL\n1~99\t%.0f:%.0f,v,100-v\n100\tR";
constexpr const char* kBank =
    "0~127\t0~127\tA%03.0f,v\n128~255\t0~127\tB%03.0f,v\n256~383\t0~127\tC%03.0f,v\n384~511\t0~127\tD%03.0f,v\n"
    "512~639\t1~128\tG%03.0f,v\n640~767\t1~128\tg%03.0f,v";

const char* ContinuousFormat(int64_t which) {
  switch (which) {
    case 0: return kPlain;
    case 1: return kFine;
    case 2: return kPanPair;
    default: return kBank;
  }
}

void ContinuousToText(benchmark::State& state) {
  const CStringConverterCont c(0, 100, ContinuousFormat(state.range(0)));
  const ValueRange r = c.GetRange();
  int32_t v = r.min;
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.ToText(v));
    v = v == r.max ? r.min : v + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ContinuousToText)->ArgName("format")->DenseRange(0, 3);

void ContinuousFromText(benchmark::State& state) {
  const CStringConverterCont c(0, 100, ContinuousFormat(state.range(0)));
  const ValueRange r = c.GetRange();
  std::vector<std::string> typed;
  for (int32_t v = r.min; v <= r.max; v += std::max(1, (r.max - r.min) / 64))
    typed.emplace_back(c.ToText(v).Full());
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.FromText(typed[i].c_str()));
    i = (i + 1) % typed.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ContinuousFromText)->ArgName("format")->DenseRange(0, 3);

// A list of 32 entries, typed as its last entry.
std::string LongList() {
  std::string f;
  for (int i = 0; i < 32; ++i) f += "Entry " + std::to_string(i) + (i < 31 ? "\n" : "");
  return f;
}

void ListToText(benchmark::State& state) {
  const CStringConverterEnum c(LongList());
  int32_t v = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.ToText(v));
    v = (v + 1) % 32;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ListToText);

void ListFromText(benchmark::State& state) {
  const CStringConverterEnum c(LongList());
  for (auto _ : state) benchmark::DoNotOptimize(c.FromText("entry 31"));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ListFromText);

// The largest name table, typed as its last entry.
void SampleNameFromText(benchmark::State& state) {
  const SampleNameTable names = GetDrumSampleNames(9);
  const CStringConverterEnumMSDS c(names.entries, names.count);
  const std::string last(c.ToText(names.count - 1).Full());
  for (auto _ : state) benchmark::DoNotOptimize(c.FromText(last.c_str()));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SampleNameFromText);

// Every id of the drum-kit table (3,969 rows) and of the program table.
void LookupById(benchmark::State& state) {
  const CParamTable* t = CParamTablePool::Instance().Get(*GetParamTableDesc(static_cast<int>(state.range(0))), 1);
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < t->GetCount(); ++i)
    if (t->GetRow(i)->id != -1) ids.push_back(t->GetRow(i)->id);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(t->FindIndex(ids[i]));
    i = i + 1 == ids.size() ? 0 : i + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LookupById)->ArgName("table")->Arg(0)->Arg(11);

// Resolving the program table once, as a section binding does on first use.
void ResolveTable(benchmark::State& state) {
  for (auto _ : state) {
    const CParamTable t(*GetParamTableDesc(static_cast<int>(state.range(0))), 9);
    benchmark::DoNotOptimize(t.GetCount());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ResolveTable)->ArgName("table")->Arg(0)->Arg(11);

}  // namespace
}  // namespace Q27Q0

BENCHMARK_MAIN();
