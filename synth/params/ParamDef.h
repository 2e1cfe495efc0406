#pragma once
// One row of a parameter-definition table: where a value lives inside a block of the
// data image, how it is stored, shown and typed, and its range, default and flags.
// The constant tables hold rows with the last three pointers null; a resolved table
// (CParamTable) carries its own copies with accessor and converter filled in.
#include <cstdint>

namespace Q27Q0 {

class IAccessor;
class IStringConverter;

// A parameter's id within its section: the high byte names a group or sub-section,
// the low byte the parameter within it.
using ParamId = int32_t;

enum ConverterKind : int32_t {
  kConvNone = 0,  // header or layout row
  kConvText = 1,
  kConvContinuous = 2,
  kConvList = 3,
  kConvSwitch = 4,
};

enum AccessorKind : int32_t {
  kAccNone = 0,
  kAccStr16 = 1,   // CAccessorStr<16>: 16 characters, blank padded
  kAccUBF8 = 2,
  kAccSBF8 = 3,
  kAccUBF16 = 4,
  kAccSBF16 = 5,
  kAccUBF24 = 6,
  kAccBNKPGM = 7,
  kAccCMBSTS = 8,
  kAccStrVZ32 = 9,  // CAccessorStrVZ<32>: 32 characters, zero padded
};

enum ParamFlags : uint32_t {
  kParamReadOnly = 0x01,
  kParamReadOnly2 = 0x02,
  kParamPrivateBlock = 0x10,  // lives in a private block of the section object
  kParamSectionByte = 0x20,   // lives in a single byte of the section object
  kParamAlias = 0x40,         // the global section redirects it to the current sound
  kParamReportDefault = 0xF0, // any of these: GetParamInfo reports the default as initValue
};

struct ParamDef {
  const char* name;
  const char* unit;
  int32_t id;
  int32_t converterKind;
  int32_t accessorKind;
  int32_t offset;
  uint16_t lowBit;
  uint16_t highBit;
  int32_t defaultValue;
  int32_t minValue;
  int32_t maxValue;
  int32_t initValue;
  uint32_t flags;
  const char* format;
  const IAccessor* accessor;
  const IStringConverter* converter;
  uint8_t* data;
};

// A constant table: its first row and its row count.
struct ParamTableDesc {
  const ParamDef* rows;
  int32_t count;
};

}  // namespace Q27Q0
