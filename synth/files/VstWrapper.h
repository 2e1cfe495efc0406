#pragma once
// An own file wrapped in the header of a VST 2 bank file (160 bytes) or program file
// (60 bytes) with an opaque chunk. The wrapper carries nothing of its own: the native
// file follows it complete.
#include <cstdint>
#include <iosfwd>

#include "synth/files/FileTypes.h"

namespace Q27Q0 {

constexpr int kVstBankHeaderSize = 160;
constexpr int kVstProgramHeaderSize = 60;

// The wrapper of codes 17 (bank) and 18-20 (program); the size field is patched later.
// False for another code or a model other than 1 and 9.
bool WriteVstHeader(std::ostream& os, uint8_t model, const FileRequest& request);

// Recognises a wrapper at the current position and leaves the stream at the native file
// inside. Never raises. `isBank` tells a bank wrapper from a program wrapper.
bool ReadVstHeader(std::istream& is, bool* isBank = nullptr);

}  // namespace Q27Q0
