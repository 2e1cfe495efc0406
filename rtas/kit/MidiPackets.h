#pragma once
// Reading the MIDI node's packets (RtkInterface.h): each gives its time and its bytes,
// never more than the packet holds, whatever its length field says.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "rtas/kit/RtkInterface.h"

namespace rtk {

// Calls take(time, bytes, count) for each of count packets at packets.
template <typename Take>
void ForEachMidiPacket(const uint8_t* packets, int32_t count, Take&& take) {
  if (!packets) return;
  for (int32_t p = 0; p < count; ++p) {
    const uint8_t* packet = packets + static_cast<size_t>(p) * kMidiPacketSize;
    uint32_t time = 0;
    uint16_t length = 0;
    std::memcpy(&time, packet + kMidiPacketTimeOffset, sizeof time);
    std::memcpy(&length, packet + kMidiPacketLengthOffset, sizeof length);
    take(time, packet + kMidiPacketDataOffset, std::min<size_t>(length, kMidiPacketMaxData));
  }
}

}  // namespace rtk
