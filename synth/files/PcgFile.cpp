#include "synth/files/PcgFile.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <vector>

#include "synth/DataImageLayout.h"
#include "synth/files/ByteOrder.h"
#include "synth/files/PcgAccessor.h"
#include "synth/files/PcgConvert.h"

namespace Q27Q0 {
namespace {

constexpr uint32_t kBankHeaderSize = 20;
constexpr uint32_t kChunkHeaderSize = 8;
// A bank's size field counts the element count, element size and id before the elements.
constexpr uint32_t kBankSizeOverhead = 12;
constexpr uint32_t kSoundsPerPcgBank = 128;
constexpr uint32_t kKitsPerPcgBank = 16;

// --- writing ------------------------------------------------------------------------------

// Counts when it has no buffer; writes otherwise and refuses to pass the buffer's end.
class PcgWriter {
 public:
  PcgWriter(uint8_t* buffer, size_t capacity) : buffer_(buffer), capacity_(capacity) {}

  // Where the next n bytes go (null while counting).
  uint8_t* Take(size_t n) {
    uint8_t* at = nullptr;
    if (buffer_) {
      if (n > capacity_ - pos_) throw PcgFailure{kPcgBufferTooSmall};
      at = buffer_ + pos_;
    }
    pos_ += n;
    return at;
  }
  void Put32(uint32_t v) {
    if (uint8_t* at = Take(4)) PutBE32(at, v);
  }
  void PutTag(const char* tag) {
    if (uint8_t* at = Take(4)) std::memcpy(at, tag, 4);
  }
  size_t Position() const { return pos_; }
  // Writes the 32-bit value v at an earlier position.
  void PatchAt(size_t at, uint32_t v) {
    if (buffer_) PutBE32(buffer_ + at, v);
  }

 private:
  uint8_t* buffer_;
  size_t capacity_;
  size_t pos_ = 0;
};

// A chunk whose size is patched when it ends.
class ChunkScope {
 public:
  ChunkScope(PcgWriter& w, const char* tag) : w_(w) {
    w.PutTag(tag);
    sizeAt_ = w.Position();
    w.Put32(0);
  }
  ~ChunkScope() { w_.PatchAt(sizeAt_, uint32_t(w_.Position() - sizeAt_ - 4)); }

 private:
  PcgWriter& w_;
  size_t sizeAt_;
};

void PutBankHeader(PcgWriter& w, const char* tag, uint32_t count, uint32_t elementSize, uint32_t id) {
  w.PutTag(tag);
  w.Put32(count * elementSize + kBankSizeOverhead);
  w.Put32(count);
  w.Put32(elementSize);
  w.Put32(id);
}

struct BankShape {
  uint32_t count, id;
};

// A chunk of banks whose elements are taken in order from element 0; `put` fills one
// element of the generation's size, and is not called while the writer only counts.
template <typename Put>
void PutBanks(PcgWriter& w, const char* chunkTag, const char* bankTag, const std::vector<BankShape>& banks,
              uint32_t elementSize, Put put) {
  ChunkScope chunk(w, chunkTag);
  uint32_t index = 0;
  for (const BankShape& bank : banks) {
    PutBankHeader(w, bankTag, bank.count, elementSize, bank.id);
    for (uint32_t i = 0; i < bank.count; ++i, ++index) {
      if (uint8_t* out = w.Take(elementSize)) put(index, out);
    }
  }
}

std::vector<BankShape> SoundBanks(uint32_t count) {
  std::vector<BankShape> banks;
  for (uint32_t id = 0; id < count; ++id) banks.push_back({kSoundsPerPcgBank, id});
  return banks;
}

void ExportAll(PcgWriter& w, const CQ27xxBufferAccessor& acc, int kind) {
  const uint8_t g = PcgGenerationOfKind(kind);
  const int model = acc.ModelIndex();
  if (uint8_t* h = w.Take(kPcgHeaderSize)) {
    std::memcpy(h, "ZOLT", 4);
    h[4] = g;
    h[7] = g == kPcgGenP;
    h[8] = kind == 5;
    std::memcpy(h + 16, "PCG1", 4);
  }
  uint8_t own[kPcgKitSize];
  const uint32_t programBanks = g == kPcgGenC ? std::min(acc.ProgramBankCount(), 4u) : acc.ProgramBankCount();
  PutBanks(w, "PRG1", "PBK1", SoundBanks(programBanks), PcgProgramSize(g), [&](uint32_t i, uint8_t* out) {
    acc.GetProgram(i, own, kPcgOwnProgramSize);
    ExportPcgProgram(kind, model, own, out);
  });
  PutBanks(w, "CMB1", "CBK1", SoundBanks(acc.CombiBankCount()), PcgCombiSize(g), [&](uint32_t i, uint8_t* out) {
    acc.GetCombi(i, own, kPcgOwnCombiSize);
    ExportPcgCombi(kind, model, own, out);
  });
  if (g != kPcgGenBracket) {
    std::vector<BankShape> banks;
    if (kind == 2)
      banks = {{200, 0}, {16, 1}, {16, 2}};
    else if (kind == 6)
      banks = {{200, 0}, {16, 1}};
    else
      banks = {{200, 0}, {16, 0x20000}, {16, 0x20001}, {16, 0x20002}, {3, 0x20003}};
    PutBanks(w, "ARP1", "ABK1", banks, kPcgPatternSize,
             [&](uint32_t i, uint8_t* out) { acc.GetArpPattern(i, out, kPcgPatternSize); });
  }
  const std::vector<BankShape> kits =
      kind == 6 ? std::vector<BankShape>{{16, 0}, {8, 1}} : std::vector<BankShape>{{16, 0}, {16, 1}, {8, 2}};
  PutBanks(w, "DKT1", "DBK1", kits, kPcgKitSize, [&](uint32_t i, uint8_t* out) {
    acc.GetDrumKit(i, own, kPcgKitSize);
    ExportPcgDrumKit(kind, model, own, out);
  });
  {
    ChunkScope chunk(w, "GLB1");
    if (uint8_t* out = w.Take(PcgGlobalSize(g))) {
      acc.GetGlobal(own, kPcgOwnGlobalSize);
      ExportPcgGlobal(kind, own, out);
    }
  }
  w.PatchAt(20, uint32_t(w.Position() - kPcgHeaderSize));
}

// --- reading ------------------------------------------------------------------------------

struct PcgHeaderCheck {
  int error = 0;  // 0: a PCG header
  uint8_t generation = 0;
};

PcgHeaderCheck CheckHeader(const uint8_t* h) {
  PcgHeaderCheck c;
  if (std::memcmp(h, "ZOLT", 4) != 0 || std::memcmp(h + 16, "PCG1", 4) != 0) {
    c.error = kPcgNotPcg;
    return c;
  }
  uint8_t g = h[4];
  if (g != kPcgGenP && g != kPcgGenC && g != kPcgGenBracket) {
    c.error = kPcgBadGeneration;
    return c;
  }
  if (h[5] != 0 || h[6] != 0 || h[7] != (g == kPcgGenP ? 1 : 0)) {
    c.error = kPcgNotPcg;
    return c;
  }
  c.generation = g;
  return c;
}

enum class ChunkKind { kPrograms, kCombis, kPatterns, kKits };

// Where the elements of a bank with this id go: element i to index first + i, for the
// first `placed` of them (those past the model's count are skipped; an id without a
// place places none).
struct BankPlace {
  uint32_t first = 0, placed = 0;
};

BankPlace PlaceBank(ChunkKind kind, uint32_t id, uint64_t elements, const CAbstractQ27xxAccessor& acc) {
  int64_t first = -1, count = 0;
  switch (kind) {
    case ChunkKind::kPrograms:
    case ChunkKind::kCombis: {
      int64_t n = id <= 4 ? int64_t(id) : id >= 0x20000 ? int64_t(id) - 0x1FFFB : -1;
      if (n >= 0) first = n * kSoundsPerPcgBank;
      count = kind == ChunkKind::kPrograms ? acc.ProgramCount() : acc.CombiCount();
      break;
    }
    case ChunkKind::kKits: {
      int64_t n = id <= 3 ? int64_t(id) : (id >= 0x20000 && id <= 0x20007) ? int64_t(id) - 0x1FFFF : -1;
      if (n >= 0) first = n * kKitsPerPcgBank;
      count = acc.DrumKitCount();
      break;
    }
    case ChunkKind::kPatterns: {
      first = id == 0 ? 0 : id == 1 ? 200 : id == 2 ? 216 : (id >= 0x20000 && id <= 0x20007) ? 200 + 16 * int64_t(id - 0x20000) : -1;
      count = acc.ArpPatternCount();
      break;
    }
  }
  if (first < 0 || first >= count) return {};
  return {uint32_t(first), uint32_t(std::min<uint64_t>(elements, uint64_t(count - first)))};
}

// Without apply only the structure is checked: every failure an import can meet is met
// there, before anything is written.
void ImportBanks(ChunkKind kind, const uint8_t* data, uint64_t size, uint8_t g, CQ27xxBufferAccessor& acc, bool apply) {
  static const char* const kBankTags[] = {"PBK1", "CBK1", "ABK1", "DBK1"};
  const char* tag = kBankTags[int(kind)];
  const uint32_t elementSize = kind == ChunkKind::kPrograms ? PcgProgramSize(g)
                               : kind == ChunkKind::kCombis ? PcgCombiSize(g)
                               : kind == ChunkKind::kKits   ? kPcgKitSize
                                                            : kPcgPatternSize;
  uint64_t pos = 0;
  while (pos < size) {
    if (size - pos < kBankHeaderSize) throw PcgFailure{kPcgDoesNotFit};
    const uint8_t* b = data + pos;
    uint64_t bankSize = GetBE32(b + 4);
    uint64_t count = GetBE32(b + 8);
    uint64_t declaredElement = GetBE32(b + 12);
    uint32_t id = GetBE32(b + 16);
    if (bankSize < kBankSizeOverhead || bankSize > size - pos - kChunkHeaderSize) throw PcgFailure{kPcgDoesNotFit};
    if (count * declaredElement > bankSize - kBankSizeOverhead) throw PcgFailure{kPcgDoesNotFit};
    if (std::memcmp(b, tag, 4) == 0 && count > 0) {
      if (declaredElement != elementSize) throw PcgFailure{kPcgElementSize};
      if (!apply) {
        pos += kChunkHeaderSize + bankSize;
        continue;
      }
      // The whole bank converted straight into the image, whose places follow each other
      // as the elements do: the structure was checked before.
      const uint8_t* elements = b + kBankHeaderSize;
      const BankPlace place = PlaceBank(kind, id, count, acc);
      if (place.placed) {
        const int model = acc.ModelIndex();
        switch (kind) {
          case ChunkKind::kPrograms: ImportPcgPrograms(g, model, elements, place.placed, acc.ProgramPlace(place.first)); break;
          case ChunkKind::kCombis: ImportPcgCombis(g, model, elements, place.placed, acc.CombiPlace(place.first)); break;
          case ChunkKind::kKits: ImportPcgDrumKits(g, model, elements, place.placed, acc.DrumKitPlace(place.first)); break;
          case ChunkKind::kPatterns:
            std::memcpy(acc.ArpPatternPlace(place.first), elements, size_t(place.placed) * kPcgPatternSize);
            break;
        }
      }
    }
    pos += kChunkHeaderSize + bankSize;
  }
}

void ImportAll(const uint8_t* bytes, uint64_t n, CQ27xxBufferAccessor& acc, bool apply) {
  if (n < uint64_t(kPcgHeaderSize)) throw PcgFailure{kPcgDoesNotFit};
  PcgHeaderCheck header = CheckHeader(bytes);
  if (header.error) throw PcgFailure{header.error};
  const uint8_t g = header.generation;
  uint64_t total = GetBE32(bytes + 20);
  if (total > n - kPcgHeaderSize) throw PcgFailure{kPcgDoesNotFit};
  const uint8_t* chunks = bytes + kPcgHeaderSize;
  uint64_t pos = 0;
  uint8_t own[kPcgOwnGlobalSize];
  while (pos < total) {
    if (total - pos < kChunkHeaderSize) throw PcgFailure{kPcgDoesNotFit};
    const uint8_t* c = chunks + pos;
    uint64_t size = GetBE32(c + 4);
    if (size > total - pos - kChunkHeaderSize) throw PcgFailure{kPcgDoesNotFit};
    const uint8_t* data = c + kChunkHeaderSize;
    if (std::memcmp(c, "PRG1", 4) == 0) {
      ImportBanks(ChunkKind::kPrograms, data, size, g, acc, apply);
    } else if (std::memcmp(c, "CMB1", 4) == 0) {
      ImportBanks(ChunkKind::kCombis, data, size, g, acc, apply);
    } else if (std::memcmp(c, "ARP1", 4) == 0) {
      // The ']' generation brings no patterns of ours.
      if (g != kPcgGenBracket) ImportBanks(ChunkKind::kPatterns, data, size, g, acc, apply);
    } else if (std::memcmp(c, "DKT1", 4) == 0) {
      ImportBanks(ChunkKind::kKits, data, size, g, acc, apply);
    } else if (std::memcmp(c, "GLB1", 4) == 0) {
      if (size != PcgGlobalSize(g)) throw PcgFailure{kPcgElementSize};
      if (apply) {
        ImportPcgGlobal(data, own);
        acc.PutGlobal(own, kPcgOwnGlobalSize);
      }
    }
    pos += kChunkHeaderSize + size;
  }
}

}  // namespace

uint8_t PcgGenerationOfKind(int kind) {
  if (kind >= 2 && kind <= 5) return kPcgGenP;
  if (kind == 6) return kPcgGenC;
  if (kind == 7) return kPcgGenBracket;
  return 0;
}

int PcgModelIndex(int model) { return model == kModelQ70 ? 0 : model == kModelQ60 ? 1 : -1; }

size_t PcgExport(const uint8_t* image, int modelIndex, uint8_t* out, size_t size, int kind, int* error) {
  try {
    CQ27xxBufferAccessor acc(image, modelIndex);
    if (!image) throw PcgFailure{kPcgNotPcg};
    if (!PcgGenerationOfKind(kind)) throw PcgFailure{kPcgBadGeneration};
    PcgWriter counter(nullptr, 0);
    ExportAll(counter, acc, kind);
    size_t total = counter.Position();
    if (!out) return total;
    if (size < total) throw PcgFailure{kPcgBufferTooSmall};
    std::memset(out, 0, total);
    PcgWriter writer(out, total);
    ExportAll(writer, acc, kind);
    return total;
  } catch (const PcgFailure& f) {
    if (error) *error = f.code;
    return 0;
  }
}

bool PcgImport(const uint8_t* bytes, size_t count, uint8_t* image, int modelIndex, int* error) {
  try {
    CQ27xxBufferAccessor acc(image, modelIndex);
    if (!image || !bytes) throw PcgFailure{kPcgNotPcg};
    ImportAll(bytes, count, acc, false);
    ImportAll(bytes, count, acc, true);
    return true;
  } catch (const PcgFailure& f) {
    if (error) *error = f.code;
    return false;
  }
}

namespace {

// The kind the header at h names, walking the chunk headers inside the declared size and
// inside the `available` bytes after the header; readChunk(pos, out) fetches the 8 bytes
// at pos from the first chunk, false when it cannot. kPcgDamaged when the chunks do not
// fit the declared size or the file.
template <typename ReadChunk>
int KindOf(const uint8_t* h, uint64_t available, ReadChunk&& readChunk) {
  PcgHeaderCheck header = CheckHeader(h);
  if (header.error) return 0;
  if (header.generation == kPcgGenP && h[8] == 1) return 5;
  const uint64_t total = GetBE32(h + 20);
  if (total > available) return kPcgDamaged;
  bool ini = false, div = false;
  for (uint64_t pos = 0; pos < total;) {
    uint8_t c[kChunkHeaderSize];
    if (total - pos < kChunkHeaderSize || !readChunk(pos, c)) return kPcgDamaged;
    const uint64_t size = GetBE32(c + 4);
    if (size > total - pos - kChunkHeaderSize) return kPcgDamaged;
    ini = ini || std::memcmp(c, "INI1", 4) == 0;
    div = div || std::memcmp(c, "DIV1", 4) == 0;
    pos += kChunkHeaderSize + size;
  }
  if (header.generation == kPcgGenC) return 6;
  if (header.generation == kPcgGenBracket) return 7;
  if (!ini) return div ? 3 : 2;
  return div ? 4 : 0;
}

}  // namespace

bool IsPcgHeader(const uint8_t* h) { return CheckHeader(h).error == 0; }

int PcgKindOfBytes(const uint8_t* bytes, size_t count) {
  if (!bytes || count < size_t(kPcgHeaderSize)) return 0;
  const uint8_t* chunks = bytes + kPcgHeaderSize;
  return KindOf(bytes, count - kPcgHeaderSize, [chunks](uint64_t pos, uint8_t* out) {
    std::memcpy(out, chunks + pos, kChunkHeaderSize);
    return true;
  });
}

int DetectPcgKind(std::istream& is) {
  int kind = 0;
  try {
    is.clear();
    const std::streampos start = is.tellg();
    if (start < 0) return 0;
    is.seekg(0, std::ios::end);
    const int64_t end = static_cast<int64_t>(is.tellg());
    is.seekg(start);
    uint8_t h[kPcgHeaderSize];
    if (end - int64_t(start) >= kPcgHeaderSize && is.read(reinterpret_cast<char*>(h), sizeof h)) {
      const std::streampos chunks = is.tellg();
      kind = std::max(0, KindOf(h, uint64_t(end - int64_t(start) - kPcgHeaderSize), [&](uint64_t pos, uint8_t* out) {
        is.seekg(chunks + std::streamoff(pos));
        return bool(is.read(reinterpret_cast<char*>(out), kChunkHeaderSize));
      }));
    }
    is.clear();
    is.seekg(start);
  } catch (const std::exception&) {
    is.clear();
    return 0;
  }
  return kind;
}

}  // namespace Q27Q0
