#include "tests/support/ElfSymbols.h"

#include <elf.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

namespace TestSupport {

namespace {
// Calls each with the string table and the bytes of every section of type in the ELF64
// file at path.
void ForEachSection(const std::string& path, uint32_t type,
                    const std::function<void(const char* strings, const char* data, size_t size)>& each) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.size() < sizeof(Elf64_Ehdr)) return;
  const auto* header = reinterpret_cast<const Elf64_Ehdr*>(bytes.data());
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(bytes.data() + header->e_shoff);
  for (int i = 0; i < header->e_shnum; ++i)
    if (sections[i].sh_type == type)
      each(bytes.data() + sections[sections[i].sh_link].sh_offset, bytes.data() + sections[i].sh_offset,
           sections[i].sh_size);
}
}  // namespace

std::vector<std::string> ExportedSymbols(const std::string& path) {
  std::vector<std::string> names;
  ForEachSection(path, SHT_DYNSYM, [&](const char* strings, const char* data, size_t size) {
    const auto* symbols = reinterpret_cast<const Elf64_Sym*>(data);
    for (size_t s = 0; s < size / sizeof(Elf64_Sym); ++s) {
      const int binding = ELF64_ST_BIND(symbols[s].st_info);
      if (symbols[s].st_shndx != SHN_UNDEF && (binding == STB_GLOBAL || binding == STB_WEAK))
        names.push_back(strings + symbols[s].st_name);
    }
  });
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> NeededLibraries(const std::string& path) {
  std::vector<std::string> names;
  ForEachSection(path, SHT_DYNAMIC, [&](const char* strings, const char* data, size_t size) {
    const auto* entries = reinterpret_cast<const Elf64_Dyn*>(data);
    for (size_t e = 0; e < size / sizeof(Elf64_Dyn) && entries[e].d_tag != DT_NULL; ++e)
      if (entries[e].d_tag == DT_NEEDED) names.push_back(strings + entries[e].d_un.d_val);
  });
  return names;
}

}  // namespace TestSupport
