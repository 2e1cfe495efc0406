#include "ui/core/CUfwBmp.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "resources/PackedArt.h"
#include "resources/ResourceTable.h"
#include "ui/core/UfwTrace.h"
#include "ui/resources/UfwPackedArt.h"
#include "ui/resources/UfwPng.h"

namespace {
// From this size on, pixels are mapped pages of their own rather than heap memory, which
// the allocator would have to clear.
constexpr size_t kSystemBlockBytes = 128 * 1024;
// Smaller PNG art decodes whole: libpng's state kept between two reads (some 70 KiB) would
// cost more than the rows it saves.
constexpr size_t kRowsOnDemandBytes = 512 * 1024;
// A picture the size of a whole window takes huge pages where the system gives them for
// the asking: its first drawing then faults a few times instead of 500 times, which in a
// virtual machine costs more than the drawing. Only sizes that round up to huge pages
// with little waste take them (the window's own 822 x 600 loses 6 %).
constexpr size_t kHugePageBytes = 2 * 1024 * 1024;

size_t RoundedToHugePages(size_t bytes) { return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes; }
bool TakesHugePages(size_t bytes) { return RoundedToHugePages(bytes) - bytes <= RoundedToHugePages(bytes) / 8; }

// Mapped pages of their own, aligned to huge pages when huge; null when none.
void* MapPixels(size_t bytes, bool huge) {
  if (!huge) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
  }
  const size_t length = RoundedToHugePages(bytes);
  // Mapped a huge page larger, then trimmed to the aligned part.
  void* wide = mmap(nullptr, length + kHugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (wide == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(wide);
  const uintptr_t aligned = (start + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  if (aligned > start) munmap(wide, aligned - start);
  const uintptr_t end = start + length + kHugePageBytes;
  if (end > aligned + length) munmap(reinterpret_cast<void*>(aligned + length), end - aligned - length);
  madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}
}  // namespace

CUfwBmp::CUfwBmp() = default;

CUfwBmp::~CUfwBmp() { Release(); }

bool CUfwBmp::Create(int width, int height) {
  Release();
  CreatePixels(width, height, false);
  return true;
}

void CUfwBmp::CreatePixels(int width, int height, bool sparse) {
  m_width = std::max(width, 0);
  m_height = std::max(height, 0);
  const int64_t pixels = int64_t(m_width) * m_height;
  if (pixels > 0 && m_width <= kMaxSide && m_height <= kMaxSide && pixels <= kMaxPixels) {
    const size_t bytes = size_t(pixels) * 4;
    const bool mapped = bytes >= kSystemBlockBytes, huge = mapped && !sparse && TakesHugePages(bytes);
    void* block = mapped ? MapPixels(bytes, huge) : std::calloc(bytes, 1);
    if (block != nullptr) m_pixels = {static_cast<uint8_t*>(block), UfwPixelRelease{bytes, false, huge}};
  }
}

void CUfwBmp::MapInPixels() {
  const size_t bytes = size_t(m_width) * size_t(m_height) * 4;
  // Heap blocks are few pages; huge pages fault a few times only.
  if (m_pixels == nullptr || m_pixelsMappedIn || bytes < kSystemBlockBytes || m_pixels.get_deleter().huge) return;
  madvise(m_pixels.get(), bytes, MADV_POPULATE_WRITE);
  m_pixelsMappedIn = true;
}

void CUfwBmp::BorrowPixels(uint8_t* pixels, bool keep) {
  const size_t bytes = size_t(m_width) * size_t(m_height) * 4;
  if (pixels == nullptr || m_decodePending.load(std::memory_order_acquire)) return;
  if (keep && m_pixels != nullptr) std::memcpy(pixels, m_pixels.get(), bytes);
  m_pixels = {pixels, UfwPixelRelease{bytes, true}};
  m_pixelsMappedIn = true;
}

void CUfwBmp::OwnPixels() {
  if (m_pixels == nullptr || !m_pixels.get_deleter().borrowed) return;
  CUfwBmp own;
  own.Create(m_width, m_height);
  if (own.m_pixels != nullptr) std::memcpy(own.m_pixels.get(), m_pixels.get(), size_t(m_width) * m_height * 4);
  m_pixels = std::move(own.m_pixels);
  m_pixelsMappedIn = false;
}

void UfwPixelRelease::operator()(uint8_t* pixels) const {
  if (borrowed) return;
  if (bytes >= kSystemBlockBytes)
    munmap(pixels, huge ? RoundedToHugePages(bytes) : bytes);
  else
    std::free(pixels);
}

void CUfwBmp::Release() {
  m_decodePending.store(false, std::memory_order_release);
  m_rowsReady.store(-1, std::memory_order_relaxed);
  m_reader.reset();
  m_packed = nullptr;
  m_bandReady.reset();
  m_bandsLeft = 0;
  m_art = nullptr;
  m_artSize = 0;
  m_win32Bitmap.reset();
  m_pixels.reset();
  m_pixelsMappedIn = false;
  m_width = m_height = 0;
  m_lockCount = 0;
  m_lockedPixels = nullptr;
  m_lockedStride = 0;
}

bool CUfwBmp::Resize(int width, int height) {
  Release();
  return Create(width, height);
}

uint8_t* CUfwBmp::LockBits() { return LockRows(m_height); }

uint8_t* CUfwBmp::LockRows(int from, int to) {
  // A nested lock may need rows the first did not.
  if (DecodedRows(from, to) == nullptr) return nullptr;
  if (m_lockCount == 0) {
    m_lockedPixels = m_pixels.get();
    m_lockedStride = m_width * 4;
  }
  ++m_lockCount;
  return m_lockedPixels;
}

void CUfwBmp::UnlockBits() {
  if (m_lockCount == 0) return;
  if (--m_lockCount == 0) {
    m_lockedPixels = nullptr;
    m_lockedStride = 0;
  }
}

int CUfwBmp::GetStride() const { return m_lockedStride; }

void CUfwBmp::CopyTinted(uint32_t colour, CUfwBmp* source, int srcX, int srcY, int columns) {
  if (!source) return;
  const int width = std::clamp(columns, 0, m_width);
  uint8_t* dst = LockBits();
  if (!dst) return;
  // The source is often a font strip that other threads draw from at the same time: it is
  // only read, so its lock count (which is not shared safely) stays untouched.
  const uint8_t* src = source->PixelsOfRows(srcY, srcY + m_height);
  if (!src) {
    UnlockBits();
    return;
  }
  const int dstStride = GetStride(), srcStride = source->m_width * 4;
  const uint32_t tb = colour & 0xFF, tg = (colour >> 8) & 0xFF, tr = (colour >> 16) & 0xFF,
                 ta = colour >> 24;
  for (int y = 0; y < m_height; ++y) {
    uint8_t* d = dst + y * dstStride;
    const int sy = srcY + y;
    for (int x = 0; x < width; ++x, d += 4) {
      const int sx = srcX + x;
      if (sy < 0 || sy >= source->m_height || sx < 0 || sx >= source->m_width) {
        d[0] = d[1] = d[2] = d[3] = 0;
        continue;
      }
      const uint8_t* s = src + sy * srcStride + sx * 4;
      d[0] = uint8_t((s[0] * tb) >> 8);
      d[1] = uint8_t((s[1] * tg) >> 8);
      d[2] = uint8_t((s[2] * tr) >> 8);
      d[3] = uint8_t((s[3] * ta) >> 8);
    }
  }
  UnlockBits();
}

UfwDibSection* CUfwBmp::Win32GetHandle(int x, int y, int width, int height) {
  DecodedPixels();
  if (m_win32Bitmap || width <= 0 || height <= 0 || int64_t(width) * height > kMaxPixels)
    return nullptr;
  auto dib = std::make_unique<UfwDibSection>();
  dib->width = width;
  dib->height = height;
  // Cleared only where the region reaches beyond the bitmap: inside, every byte is copied.
  const bool inside = m_pixels && x >= 0 && y >= 0 && x + width <= m_width && y + height <= m_height;
  if (inside)
    dib->pixels.reset(new (std::nothrow) uint8_t[size_t(width) * height * 4]);
  else
    dib->pixels.reset(new (std::nothrow) uint8_t[size_t(width) * height * 4]());
  if (!dib->pixels) return nullptr;
  if (m_pixels) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, m_width), y1 = std::min(y + height, m_height);
    for (int row = y0; row < y1 && x0 < x1; ++row)
      std::memcpy(dib->pixels.get() + (size_t(row - y) * width + (x0 - x)) * 4,
                  m_pixels.get() + (size_t(row) * m_width + x0) * 4, size_t(x1 - x0) * 4);
  }
  m_win32Bitmap = std::move(dib);
  return m_win32Bitmap.get();
}

bool CUfwBmp::Win32ReleaseHandle() {
  if (!m_win32Bitmap) {
    UfwTraceHook("m_hWin32Bitmap is invalid.");
    return false;
  }
  m_win32Bitmap.reset();
  return true;
}

bool CUfwBmp::LoadPngResource(const char* name) {
  Release();
  // The module's own art is packed; PNG resources come from elsewhere (tests lay them over).
  if (const Ufw::ResourceEntry* art = Ufw::FindModuleResource(Q27Art::kResourceType, name)) {
    int width = 0, height = 0;
    if (!Q27Art::ReadSize(art->data, art->size, &width, &height)) return false;
    LeaveForLater(art, ArtKind::Packed, width, height);
    return true;
  }
  const Ufw::ResourceEntry* res = Ufw::FindModuleResource("PNG", name);
  if (res == nullptr) return false;
  // The signature, then the header chunk: length 13, "IHDR", width and height big-endian.
  static constexpr uint8_t kHead[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  const uint8_t* p = res->data;
  const auto be32 = [](const uint8_t* b) { return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]; };
  if (res->size < 24 || std::memcmp(p, kHead, sizeof kHead) != 0) return DecodePng(res->data, res->size);
  const uint32_t width = be32(p + 16), height = be32(p + 20);
  if (width == 0 || height == 0 || width > uint32_t(kMaxSide) || height > uint32_t(kMaxSide))
    return DecodePng(res->data, res->size);
  LeaveForLater(res, ArtKind::Png, int(width), int(height));
  return true;
}

void CUfwBmp::LeaveForLater(const Ufw::ResourceEntry* res, ArtKind kind, int width, int height) {
  m_width = width;
  m_height = height;
  m_art = res->data;
  m_artSize = res->size;
  m_artKind = kind;
  m_rowsReady.store(-1, std::memory_order_relaxed);
  m_decodePending.store(true, std::memory_order_release);
}

uint8_t* CUfwBmp::DecodedRows(int from, int to) {
  if (!m_decodePending.load(std::memory_order_acquire)) return m_pixels.get();
  to = std::clamp(to, 0, m_height);
  from = std::clamp(from, 0, to);
  if (RowsReady(from, to)) return m_pixels.get();
  std::lock_guard<std::mutex> hold(m_decodeLock);
  if (!m_decodePending.load(std::memory_order_relaxed)) return m_pixels.get();
  if (m_rowsReady.load(std::memory_order_relaxed) < 0 && !StartDecode(from == 0 && to == m_height))
    return m_pixels.get();
  if (m_packed != nullptr) {
    DecodeBands(from, to);
    return m_pixels.get();
  }
  // Damage found this late leaves the rows not read transparent.
  const bool read = m_reader->Read(m_pixels.get(), to);
  m_rowsReady.store(m_reader->Next(), std::memory_order_release);
  if (!read || m_reader->Next() == m_height) FinishDecode();
  return m_pixels.get();
}

bool CUfwBmp::StartDecode(bool whole) {
  // Pixels of their own pages, all transparent: rows nobody asks for cost nothing.
  std::unique_ptr<UfwPackedArtRows> packed;
  if (m_artKind == ArtKind::Packed)
    packed = UfwPackedArtRows::Open(m_art, m_artSize, m_width, m_height);
  else if (size_t(m_width) * size_t(m_height) * 4 >= kRowsOnDemandBytes)
    m_reader = UfwPngRows::Open(m_art, m_artSize, m_width, m_height);
  CUfwBmp blank;
  if (packed || m_reader) blank.CreatePixels(m_width, m_height, packed != nullptr && !whole);
  if (!blank.m_pixels) {
    // Read whole (interlaced images); one that does not decode keeps its size and has
    // no pixels. Decoded aside, so that nobody sees a half-made bitmap.
    m_reader.reset();
    CUfwBmp decoded;
    if (m_artKind == ArtKind::Png && decoded.DecodePng(m_art, m_artSize) && decoded.m_width == m_width &&
        decoded.m_height == m_height)
      m_pixels = std::move(decoded.m_pixels);
    FinishDecode();
    return false;
  }
  m_pixels = std::move(blank.m_pixels);
  if (packed) {
    m_packed = packed.get();
    m_bandRows = packed->BandRows();
    m_bandsLeft = packed->BandCount();
    m_bandReady.reset(new std::atomic<bool>[size_t(m_bandsLeft)]);
    for (int b = 0; b < m_bandsLeft; ++b) m_bandReady[size_t(b)].store(false, std::memory_order_relaxed);
    m_reader = std::move(packed);
  }
  m_rowsReady.store(0, std::memory_order_release);
  return true;
}

bool CUfwBmp::RowsReady(int from, int to) const {
  const int top = m_rowsReady.load(std::memory_order_acquire);
  if (top >= to) return true;
  if (top < 0 || m_bandReady == nullptr) return false;
  if (from >= to) return true;
  for (int b = from / m_bandRows; b * m_bandRows < to; ++b)
    if (!m_bandReady[size_t(b)].load(std::memory_order_acquire)) return false;
  return true;
}

void CUfwBmp::DecodeBands(int from, int to) {
  if (from >= to) return;
  const size_t stride = size_t(m_width) * 4;
  const int firstBand = from / m_bandRows, endBand = (to + m_bandRows - 1) / m_bandRows;
  // The pages of all the bands at once: one call rather than one a band.
  UfwArtRows::MapInRows(m_pixels.get(), stride, firstBand * m_bandRows, std::min(m_height, endBand * m_bandRows));
  for (int b = firstBand; b < endBand; ++b) {
    if (m_bandReady[size_t(b)].load(std::memory_order_relaxed)) continue;
    uint8_t* rows = m_pixels.get() + size_t(b) * m_bandRows * stride;
    // A damaged band stays transparent; the others still decode.
    m_packed->DecodeBand(b, rows);
    m_bandReady[size_t(b)].store(true, std::memory_order_release);
    if (--m_bandsLeft == 0) {
      FinishDecode();
      return;
    }
  }
}

bool CUfwBmp::ReadRowsOnce(int from, int to, const RowsTaker& take) {
  to = std::clamp(to, 0, m_height);
  from = std::clamp(from, 0, to);
  if (from == to) return m_pixels != nullptr || m_decodePending.load(std::memory_order_acquire);
  {
    std::unique_lock<std::mutex> hold(m_decodeLock);
    const bool pending = m_decodePending.load(std::memory_order_acquire);
    if (pending && m_artKind == ArtKind::Packed && (m_rowsReady.load(std::memory_order_relaxed) >= 0 || StartDecode(false)) &&
        m_packed != nullptr) {
      const size_t stride = size_t(m_width) * 4;
      std::vector<uint8_t> passing;
      for (int b = from / m_bandRows; b * m_bandRows < to; ++b) {
        const int first = std::max(from, b * m_bandRows), last = std::min(to, (b + 1) * m_bandRows);
        if (m_bandReady[size_t(b)].load(std::memory_order_relaxed)) {
          take(first, last - first, m_pixels.get() + size_t(first) * stride);
          continue;
        }
        passing.resize(size_t(m_bandRows) * stride);
        m_packed->DecodeBand(b, passing.data());
        take(first, last - first, passing.data() + size_t(first - b * m_bandRows) * stride);
      }
      return true;
    }
  }
  const uint8_t* pixels = DecodedRows(from, to);
  if (pixels == nullptr) return false;
  take(from, to - from, pixels + size_t(from) * m_width * 4);
  return true;
}

void CUfwBmp::FinishDecode() {
  m_reader.reset();
  m_packed = nullptr;
  m_art = nullptr;
  m_artSize = 0;
  m_rowsReady.store(m_height, std::memory_order_relaxed);
  m_decodePending.store(false, std::memory_order_release);
}

bool CUfwBmp::LoadBitmapResource(const char* name) {
  Release();
  const Ufw::ResourceEntry* res = Ufw::FindModuleResource("BITMAP", name);
  return res && DecodeDib(res->data, res->size);
}

namespace {
// An integer id names the resource "#id", as module resource tables spell it. Formatted
// in place: GCC 12 sees a false overlap in "#" + std::to_string(id) at -O3.
struct ResourceIdName {
  explicit ResourceIdName(int id) { std::snprintf(text, sizeof text, "#%d", id); }
  char text[16];
};
}  // namespace

bool CUfwBmp::LoadPngResourceId(int id) { return LoadPngResource(ResourceIdName(id).text); }
bool CUfwBmp::LoadBitmapResourceId(int id) { return LoadBitmapResource(ResourceIdName(id).text); }

namespace {

uint32_t ReadLe32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t ReadLe16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

// A 40-byte info header, then for 8 bits a palette of 4-byte entries, then the rows
// bottom-up, each padded to four bytes. Every read is checked against the size.
bool CUfwBmp::DecodeDib(const uint8_t* data, size_t size) {
  if (size < 40 || ReadLe32(data) < 40) return false;
  const int32_t width = int32_t(ReadLe32(data + 4));
  const int32_t height = int32_t(ReadLe32(data + 8));
  const int bits = ReadLe16(data + 14);
  const uint32_t colours = ReadLe32(data + 32);
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  Create(width, height);
  uint8_t* dst = LockBits();
  if (!dst) return false;
  bool ok = true;
  const uint8_t* palette = data + ReadLe32(data);
  size_t paletteEntries = 0;
  if (bits == 8) {
    paletteEntries = colours == 0 ? 256 : colours;
    if (paletteEntries > 256) ok = false;
  } else if (colours != 0 || (bits != 24 && bits != 32)) {
    // Depths we do not read leave the bitmap transparent.
    UnlockBits();
    return true;
  }
  const size_t headerEnd = ReadLe32(data) + paletteEntries * 4;
  const size_t rowBytes = ((size_t(width) * bits + 31) / 32) * 4;
  if (!ok || headerEnd > size || rowBytes * height > size - headerEnd) {
    UnlockBits();
    Release();
    return false;
  }
  const uint8_t* rows = data + headerEnd;
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = rows + rowBytes * (height - 1 - y);
    uint8_t* d = dst + size_t(y) * GetStride();
    for (int x = 0; x < width; ++x, d += 4) {
      if (bits == 8) {
        const uint8_t index = s[x];
        if (index >= paletteEntries) {
          d[0] = d[1] = d[2] = 0;
        } else {
          std::memcpy(d, palette + index * 4, 3);
        }
        d[3] = 255;
      } else if (bits == 24) {
        std::memcpy(d, s + x * 3, 3);
        d[3] = 255;
      } else {
        std::memcpy(d, s + x * 4, 4);
      }
    }
  }
  UnlockBits();
  return true;
}

bool CUfwBmp::LoadPngFile(const char* path, void* buffer, size_t bufferSize) {
  Release();
  if (!path) return false;
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const size_t size = size_t(st.st_size);
  std::vector<uint8_t> own;
  uint8_t* data = static_cast<uint8_t*>(buffer);
  if (!data || size > bufferSize) {
    try {
      own.resize(size);
    } catch (const std::bad_alloc&) {
      return false;
    }
    data = own.data();
  }
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  const size_t got = size ? std::fread(data, 1, size, f) : 0;
  std::fclose(f);
  if (got != size) return false;
  return DecodePng(data, size);
}
