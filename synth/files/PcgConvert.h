#pragma once
// Element conversions between a PCG generation's layout and the editor's own: programs,
// combinations, drum kits and the global block, both ways.
#include <cstdint>

namespace Q27Q0 {

// Element sizes of a generation ('P', 'c' or ']'); 0 for another byte.
uint32_t PcgProgramSize(uint8_t generation);
uint32_t PcgCombiSize(uint8_t generation);
uint32_t PcgGlobalSize(uint8_t generation);

// Import: `source` has the generation's size, `dest` the editor's (444, 544, 4112, 856).
// Programs and combinations of another generation byte are not converted.
void ImportPcgProgram(uint8_t generation, int modelIndex, const uint8_t* source, uint8_t* dest);
void ImportPcgCombi(uint8_t generation, int modelIndex, const uint8_t* source, uint8_t* dest);
void ImportPcgDrumKit(uint8_t generation, int modelIndex, const uint8_t* source, uint8_t* dest);
void ImportPcgGlobal(const uint8_t* source, uint8_t* dest);
// The same for `count` elements that follow each other in the source and in dest.
void ImportPcgPrograms(uint8_t generation, int modelIndex, const uint8_t* source, uint32_t count, uint8_t* dest);
void ImportPcgCombis(uint8_t generation, int modelIndex, const uint8_t* source, uint32_t count, uint8_t* dest);
void ImportPcgDrumKits(uint8_t generation, int modelIndex, const uint8_t* source, uint32_t count, uint8_t* dest);

// Export for kind 2-7: `source` has the editor's size, `dest` the generation's.
void ExportPcgProgram(int kind, int modelIndex, const uint8_t* source, uint8_t* dest);
void ExportPcgCombi(int kind, int modelIndex, const uint8_t* source, uint8_t* dest);
void ExportPcgDrumKit(int kind, int modelIndex, const uint8_t* source, uint8_t* dest);
void ExportPcgGlobal(int kind, const uint8_t* source, uint8_t* dest);

}  // namespace Q27Q0
