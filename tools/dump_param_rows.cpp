// Prints every compiled parameter row, effect-type name and name-table entry, one per line,
// with texts C-escaped, so that tools/transcribe_params.py --check can compare the compiled
// data with its source document.
#include <cstdio>
#include <cstring>
#include <string>

#include "synth/tables/NameTables.h"
#include "synth/tables/ParamRows.h"

namespace {

std::string Quote(const char* s) {
  std::string out = "\"";
  for (; *s; ++s) {
    unsigned char c = static_cast<unsigned char>(*s);
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      default:
        if (c >= 32 && c < 127) {
          out += char(c);
        } else {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\%03o", c);
          out += buf;
        }
    }
  }
  return out + "\"";
}

void PrintRows(char kind, int table, const Q27Q0::ParamTableDesc& desc, bool pairedNames) {
  for (int i = 0; i < desc.count; ++i) {
    const Q27Q0::ParamDef& r = desc.rows[i];
    const char* shortName = pairedNames ? r.name + std::strlen(r.name) + 1 : "";
    std::printf("%c %d %d %s %s %s %d %d %d %d %u %u %d %d %d %d %u %s\n", kind, table, i,
                Quote(r.name).c_str(), Quote(shortName).c_str(), Quote(r.unit).c_str(), r.id,
                r.converterKind, r.accessorKind, r.offset, unsigned(r.lowBit),
                unsigned(r.highBit), r.defaultValue, r.minValue, r.maxValue, r.initValue,
                unsigned(r.flags), Quote(r.format).c_str());
  }
}

void PrintSamples(int list, Q27Q0::SampleNameTable t) {
  for (int i = 0; i < t.count; ++i)
    std::printf("N %d %d %u %s\n", list, i, unsigned(t.entries[i].flag),
                Quote(t.entries[i].name).c_str());
}

}  // namespace

int main() {
  using namespace Q27Q0;
  for (int n = 0; n < 14; ++n) PrintRows('T', n, kSoundGlobalArrayTables[n], n == 9);
  for (int t = 0; t < 90; ++t) {
    PrintRows('E', t, kEffectTypeTables[t], false);
    std::printf("Y %d %s\n", t, Quote(kEffectTypeNames[t]).c_str());
  }
  PrintSamples(0, GetMultisampleNames(1));
  PrintSamples(1, GetMultisampleNames(9));
  PrintSamples(2, GetDrumSampleNames(1));
  PrintSamples(3, GetDrumSampleNames(9));
  NameList riffs = GetRiffNames();
  for (int i = 0; i < riffs.count; ++i) std::printf("N 4 %d 0 %s\n", i, Quote(riffs.names[i]).c_str());
  NameList patterns = GetPresetPatternNames();
  for (int i = 0; i < patterns.count; ++i)
    std::printf("P 0 %d %s\n", i, Quote(patterns.names[i]).c_str());
  NameList kits = GetPresetKitNames();
  for (int i = 0; i < kits.count; ++i)
    std::printf("P 1 %d %s\n", 40 + i, Quote(kits.names[i]).c_str());
  return 0;
}
