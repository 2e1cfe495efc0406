// The RTAS MIDI node's packets as a host hands them over: any bytes, cut into packets
// whose length fields may lie, through the module's parser. Every message delivered is
// read to its last byte, so that a length that lies shows up as a bad read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "rtas/MidiParse.h"
#include "rtas/kit/MidiPackets.h"

namespace {

class Reader final : public MidiMessageReader {
 public:
  uint32_t sum = 0;
  bool OnMessage(const uint8_t* m, size_t n) override {
    if (n > 1 + kMaxData) __builtin_trap();
    for (size_t i = 0; i < n; ++i) sum += m[i];
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Whole packets only, in a buffer of exactly their size.
  const size_t count = size / rtk::kMidiPacketSize;
  const std::vector<uint8_t> packets(data, data + count * rtk::kMidiPacketSize);
  Reader reader;
  rtk::ForEachMidiPacket(packets.data(), static_cast<int32_t>(count),
                         [&](uint32_t, const uint8_t* bytes, size_t n) { reader.Parse(bytes, n); });
  return reader.sum == 0xFFFFFFFF ? 1 : 0;
}
