#pragma once
// Records the plug-in hands across the VST 2 interface besides the published ones.
#include <cstddef>
#include <cstdint>

// What "main" answers in place of the effect when the host is an RTAS wrapper: a tag,
// the time the block was made and the effect's address combined with that time by
// exclusive-or. A host that knows the form combines the two words again; any other
// reads a magic of 0 and refuses the block. Both words are pointer-sized, so that the
// whole address survives on a 64-bit host; the other bytes are zero.
struct WrapperBindingBlock {
  static constexpr size_t kTagOffset = 8;
  static constexpr size_t kTagSize = 8;
  static constexpr size_t kEffectWordOffset = 16;
  static constexpr size_t kTimeWordOffset = 24;
  static constexpr char kTag[kTagSize + 1] = "Q27Q0VST";

  uint8_t bytes[32];
};
static_assert(sizeof(WrapperBindingBlock) == 32);

// The record behind the pointer of effVendorSpecific kinds 3 (value to text) and 4
// (text to value); the index argument names the parameter.
struct VendorParamText {
  float value;        // normalised, 0.0 to 1.0
  int32_t maxLength;  // kind 3: the most characters to write into text; -1 none
  char text[24];      // NUL-terminated
};
static_assert(sizeof(VendorParamText) == 32 && offsetof(VendorParamText, text) == 8);

enum VendorSpecificKind : int32_t {
  kVendorValueToText = 3,
  kVendorTextToValue = 4,
};
