#pragma once
// The editor's own tables: the setup (browser filters, MIDI port names, latency and
// options kept in the preferences) and the real-time-control page, with the blocks
// their sections start from.
#include <cstdint>

#include "synth/params/ParamDef.h"

namespace Q27Q0 {

constexpr int32_t kSetupBlockSize = 96;
constexpr int32_t kRTCBlockSize = 16;

extern const ParamDef kSetupRows[21];
extern const ParamDef kRTCRows[13];

// All filter switches on, bank and number filters all (-1, stored as 255), data brought
// from the hardware, automatic local control on, port names empty. The table defaults
// of these rows stay as they are; this block is where the section starts.
extern const uint8_t kSetupDefaultBlock[kSetupBlockSize];

// PAGE B, the eight knobs centred (64), arpeggiator controls 0, tempo 120.
extern const uint8_t kRTCDefaultBlock[kRTCBlockSize];

}  // namespace Q27Q0
