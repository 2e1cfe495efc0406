#pragma once
// The element store the PCG converter works on: programs, combinations, drum kits,
// arpeggio patterns and the global block of one model, by element index.
#include <cstdint>

namespace Q27Q0 {

// Thrown inside the converter with one of the PcgError codes; caught by its entry points.
struct PcgFailure {
  int code;
};

// Sizes of the editor's own elements as the converter sees them. The global element is
// the 850-byte global block widened to 856: bytes 840-845 are not stored.
constexpr uint32_t kPcgOwnProgramSize = 444;
constexpr uint32_t kPcgOwnCombiSize = 544;
constexpr uint32_t kPcgOwnGlobalSize = 856;
constexpr uint32_t kPcgKitSize = 4112;
constexpr uint32_t kPcgPatternSize = 320;

class CAbstractQ27xxAccessor {
 public:
  // 0 for model 1, 1 for model 9; any other index throws kPcgModelIndex.
  explicit CAbstractQ27xxAccessor(int modelIndex);
  virtual ~CAbstractQ27xxAccessor() = default;

  virtual void PutGlobal(const uint8_t* element, uint32_t size) = 0;
  virtual void PutArpPattern(uint32_t index, const uint8_t* element, uint32_t size) = 0;
  virtual void PutDrumKit(uint32_t index, const uint8_t* element, uint32_t size) = 0;
  virtual void PutCombi(uint32_t index, const uint8_t* element, uint32_t size) = 0;
  virtual void PutProgram(uint32_t index, const uint8_t* element, uint32_t size) = 0;
  virtual void GetGlobal(uint8_t* element, uint32_t size) const = 0;
  virtual void GetArpPattern(uint32_t index, uint8_t* element, uint32_t size) const = 0;
  virtual void GetDrumKit(uint32_t index, uint8_t* element, uint32_t size) const = 0;
  virtual void GetCombi(uint32_t index, uint8_t* element, uint32_t size) const = 0;
  virtual void GetProgram(uint32_t index, uint8_t* element, uint32_t size) const = 0;

  int ModelIndex() const { return modelIndex_; }
  uint32_t ProgramBankCount() const { return modelIndex_ == 0 ? 4 : 5; }
  uint32_t ProgramCount() const { return ProgramBankCount() * 128; }
  static constexpr uint32_t CombiBankCount() { return 3; }
  static constexpr uint32_t CombiCount() { return 384; }
  static constexpr uint32_t DrumKitCount() { return 40; }
  static constexpr uint32_t ArpPatternCount() { return 251; }

 private:
  int modelIndex_;
};

// Over a data image. Sizes and indices are checked (kPcgElementSize; an index past the
// model's count is a caller's fault and throws kPcgDoesNotFit). Made over a const image it
// only reads: a put throws kPcgDoesNotFit.
class CQ27xxBufferAccessor : public CAbstractQ27xxAccessor {
 public:
  CQ27xxBufferAccessor(uint8_t* image, int modelIndex);
  CQ27xxBufferAccessor(const uint8_t* image, int modelIndex);

  void PutGlobal(const uint8_t* element, uint32_t size) override;
  void PutArpPattern(uint32_t index, const uint8_t* element, uint32_t size) override;
  void PutDrumKit(uint32_t index, const uint8_t* element, uint32_t size) override;
  void PutCombi(uint32_t index, const uint8_t* element, uint32_t size) override;
  void PutProgram(uint32_t index, const uint8_t* element, uint32_t size) override;
  void GetGlobal(uint8_t* element, uint32_t size) const override;
  void GetArpPattern(uint32_t index, uint8_t* element, uint32_t size) const override;
  void GetDrumKit(uint32_t index, uint8_t* element, uint32_t size) const override;
  void GetCombi(uint32_t index, uint8_t* element, uint32_t size) const override;
  void GetProgram(uint32_t index, uint8_t* element, uint32_t size) const override;

  // Where an element lies in the image, for an import that converts straight into it;
  // the index is checked as by the puts.
  uint8_t* ProgramPlace(uint32_t index);
  uint8_t* CombiPlace(uint32_t index);
  uint8_t* DrumKitPlace(uint32_t index);
  uint8_t* ArpPatternPlace(uint32_t index);

 private:
  uint8_t* Writable(uint32_t offset) const;
  // Item `index` of `count` items of itemSize bytes from image offset base.
  uint8_t* Place(uint32_t base, uint32_t itemSize, uint32_t count, uint32_t index);
  void GetItem(uint32_t base, uint32_t itemSize, uint32_t count, uint32_t index, uint8_t* element,
               uint32_t size) const;
  const uint8_t* image_;
  uint8_t* writable_;
};

}  // namespace Q27Q0
