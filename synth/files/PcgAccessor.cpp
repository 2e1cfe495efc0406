#include "synth/files/PcgAccessor.h"

#include <cstring>

#include "synth/image/DataImageLayout.h"
#include "synth/files/PcgFile.h"

namespace Q27Q0 {
namespace {

static_assert(kPcgOwnProgramSize == kProgramSize && kPcgOwnCombiSize == kCombiSize);
static_assert(kPcgKitSize == kDrumKitSize && kPcgPatternSize == kArpPatternSize);

// The global element keeps image bytes 0-839 in place and image bytes 840-849 at 846-855.
constexpr uint32_t kGlobalHead = 840;
constexpr uint32_t kGlobalTailInElement = 846;
constexpr uint32_t kGlobalTail = kGlobalSize - kGlobalHead;
static_assert(kGlobalTailInElement + kGlobalTail == kPcgOwnGlobalSize);

void CheckSize(uint32_t size, uint32_t expected) {
  if (size != expected) throw PcgFailure{kPcgElementSize};
}
void CheckIndex(uint32_t index, uint32_t count) {
  if (index >= count) throw PcgFailure{kPcgDoesNotFit};
}

}  // namespace

CAbstractQ27xxAccessor::CAbstractQ27xxAccessor(int modelIndex) : modelIndex_(modelIndex) {
  if (modelIndex != 0 && modelIndex != 1) throw PcgFailure{kPcgModelIndex};
}

CQ27xxBufferAccessor::CQ27xxBufferAccessor(uint8_t* image, int modelIndex)
    : CAbstractQ27xxAccessor(modelIndex), image_(image), writable_(image) {}

CQ27xxBufferAccessor::CQ27xxBufferAccessor(const uint8_t* image, int modelIndex)
    : CAbstractQ27xxAccessor(modelIndex), image_(image), writable_(nullptr) {}

uint8_t* CQ27xxBufferAccessor::Writable(uint32_t offset) const {
  if (!writable_) throw PcgFailure{kPcgDoesNotFit};
  return writable_ + offset;
}

void CQ27xxBufferAccessor::PutGlobal(const uint8_t* element, uint32_t size) {
  CheckSize(size, kPcgOwnGlobalSize);
  std::memcpy(Writable(kGlobalOffset), element, kGlobalHead);
  std::memcpy(Writable(kGlobalOffset + kGlobalHead), element + kGlobalTailInElement, kGlobalTail);
}

uint8_t* CQ27xxBufferAccessor::Place(uint32_t base, uint32_t itemSize, uint32_t count, uint32_t index) {
  CheckIndex(index, count);
  return Writable(base + index * itemSize);
}

uint8_t* CQ27xxBufferAccessor::ProgramPlace(uint32_t index) {
  return Place(kProgramOffset, kProgramSize, ProgramCount(), index);
}
uint8_t* CQ27xxBufferAccessor::CombiPlace(uint32_t index) { return Place(kCombiOffset, kCombiSize, CombiCount(), index); }
uint8_t* CQ27xxBufferAccessor::DrumKitPlace(uint32_t index) {
  return Place(kDrumKitOffset, kDrumKitSize, DrumKitCount(), index);
}
uint8_t* CQ27xxBufferAccessor::ArpPatternPlace(uint32_t index) {
  return Place(kArpPatternOffset, kArpPatternSize, ArpPatternCount(), index);
}

void CQ27xxBufferAccessor::GetItem(uint32_t base, uint32_t itemSize, uint32_t count, uint32_t index, uint8_t* element,
                                   uint32_t size) const {
  CheckSize(size, itemSize);
  CheckIndex(index, count);
  std::memcpy(element, image_ + base + index * itemSize, size);
}

void CQ27xxBufferAccessor::PutArpPattern(uint32_t index, const uint8_t* element, uint32_t size) {
  CheckSize(size, kArpPatternSize);
  std::memcpy(ArpPatternPlace(index), element, size);
}
void CQ27xxBufferAccessor::PutDrumKit(uint32_t index, const uint8_t* element, uint32_t size) {
  CheckSize(size, kDrumKitSize);
  std::memcpy(DrumKitPlace(index), element, size);
}
void CQ27xxBufferAccessor::PutCombi(uint32_t index, const uint8_t* element, uint32_t size) {
  CheckSize(size, kCombiSize);
  std::memcpy(CombiPlace(index), element, size);
}
void CQ27xxBufferAccessor::PutProgram(uint32_t index, const uint8_t* element, uint32_t size) {
  CheckSize(size, kProgramSize);
  std::memcpy(ProgramPlace(index), element, size);
}

void CQ27xxBufferAccessor::GetGlobal(uint8_t* element, uint32_t size) const {
  CheckSize(size, kPcgOwnGlobalSize);
  std::memcpy(element, image_ + kGlobalOffset, kGlobalHead);
  std::memset(element + kGlobalHead, 0, kGlobalTailInElement - kGlobalHead);
  std::memcpy(element + kGlobalTailInElement, image_ + kGlobalOffset + kGlobalHead, kGlobalTail);
}

void CQ27xxBufferAccessor::GetArpPattern(uint32_t index, uint8_t* element, uint32_t size) const {
  GetItem(kArpPatternOffset, kArpPatternSize, ArpPatternCount(), index, element, size);
}
void CQ27xxBufferAccessor::GetDrumKit(uint32_t index, uint8_t* element, uint32_t size) const {
  GetItem(kDrumKitOffset, kDrumKitSize, DrumKitCount(), index, element, size);
}
void CQ27xxBufferAccessor::GetCombi(uint32_t index, uint8_t* element, uint32_t size) const {
  GetItem(kCombiOffset, kCombiSize, CombiCount(), index, element, size);
}
void CQ27xxBufferAccessor::GetProgram(uint32_t index, uint8_t* element, uint32_t size) const {
  GetItem(kProgramOffset, kProgramSize, ProgramCount(), index, element, size);
}

}  // namespace Q27Q0
