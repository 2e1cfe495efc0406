#pragma once
// What a shared object offers the programs that load it.
#include <string>
#include <vector>

namespace TestSupport {

// The defined global and weak symbols of an ELF64 shared object's dynamic symbol table,
// sorted; empty when the file cannot be read as one.
std::vector<std::string> ExportedSymbols(const std::string& path);

// The libraries an ELF64 shared object names as needed (DT_NEEDED), in its order; empty
// when the file cannot be read as one.
std::vector<std::string> NeededLibraries(const std::string& path);

}  // namespace TestSupport
