#pragma once
// The framework's 32-bit bitmap: pixels stored blue, green, red, alpha, not premultiplied,
// top-down, four bytes per pixel with no row padding.
#include <cstddef>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class UfwArtRows;
class UfwPackedArtRows;
namespace Ufw {
struct ResourceEntry;
}

// A device-independent copy of a region of a bitmap (top-down, blue, green, red, alpha),
// alive between Win32GetHandle and Win32ReleaseHandle.
struct UfwDibSection {
  int width;
  int height;
  std::unique_ptr<uint8_t[]> pixels;
};

// Frees a bitmap's pixels. Large blocks come straight from the system, already zero: a
// page of them costs memory only once something draws into it.
struct UfwPixelRelease {
  size_t bytes = 0;
  // Someone else's memory (BorrowPixels): nothing to free.
  bool borrowed = false;
  // Mapped in huge pages, whose whole length goes back.
  bool huge = false;
  void operator()(uint8_t* pixels) const;
};

class CUfwBmp {
 public:
  // Largest side and pixel count we agree to allocate; larger requests leave no pixels.
  static constexpr int kMaxSide = 16384;
  static constexpr int64_t kMaxPixels = 16384LL * 4096LL;

  CUfwBmp();
  CUfwBmp(const CUfwBmp&) = delete;
  CUfwBmp& operator=(const CUfwBmp&) = delete;
  virtual ~CUfwBmp();

  // A fully transparent bitmap of width x height. The size is kept even when the pixels
  // cannot be allocated (LockBits then answers null). Answers true.
  virtual bool Create(int width, int height);
  // Bottom-up device-independent bitmap resources (8, 24 or 32 bits per pixel).
  virtual bool LoadBitmapResource(const char* name);
  virtual bool LoadBitmapResourceId(int id);
  // Pictures of the module (its packed art, or PNG resources), found by name ignoring
  // case. The size is read at once, the pixels decoded when first asked for (any thread),
  // and only down to the lowest row asked for so far, so that art nobody shows (or frames
  // of a strip nobody shows) is never decoded and costs no memory. Packed art decodes only
  // the bands under the rows asked for.
  virtual bool LoadPngResource(const char* name);
  virtual bool LoadPngResourceId(int id);
  // Decodes a PNG image held in memory; false (and an empty bitmap) for anything it cannot
  // decode faithfully. Never reads outside [data, data + size).
  virtual bool DecodePng(const void* data, size_t size);
  // Reads a whole file and decodes it; buffer is used when the file fits in it.
  virtual bool LoadPngFile(const char* path, void* buffer, size_t bufferSize);
  virtual void Release();

  bool Resize(int width, int height);
  uint8_t* LockBits();
  // LockBits for a reader of rows [0, rows) only; rows below may not be decoded yet.
  uint8_t* LockRows(int rows) { return LockRows(0, rows); }
  // LockBits for a reader of rows [from, to) only; other rows may not be decoded yet.
  uint8_t* LockRows(int from, int to);
  void UnlockBits();
  int GetStride() const;

  // Fills this bitmap, over its own height and its first columns (all by default; the rest
  // stay as they are), from the source region at (srcX, srcY) with every channel scaled by
  // the colour's (ARGB). Pixels whose source lies outside the source bitmap become
  // transparent.
  void CopyTinted(uint32_t colour, CUfwBmp* source, int srcX, int srcY, int columns = kMaxSide);

  // A copy of the region at (x, y) of width x height, clipped to the bitmap (the rest
  // zero). Null when a copy already exists.
  UfwDibSection* Win32GetHandle(int x, int y, int width, int height);
  bool Win32ReleaseHandle();

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  bool HasPixels() const { return const_cast<CUfwBmp*>(this)->DecodedRows(0, 0) != nullptr; }
  // Direct access for readers that do not need the lock protocol (tests, encoders).
  const uint8_t* Pixels() const { return const_cast<CUfwBmp*>(this)->DecodedPixels(); }
  uint8_t* Pixels() { return DecodedPixels(); }
  // Pixels() for a reader of rows [0, rows) only; rows below may not be decoded yet.
  const uint8_t* PixelsThrough(int rows) { return DecodedRows(0, rows); }
  // Pixels() for a reader of rows [from, to) only; other rows may not be decoded yet.
  const uint8_t* PixelsOfRows(int from, int to) { return DecodedRows(from, to); }
  // For a reader that needs rows [from, to) once, such as a page's backdrop drawn whole:
  // hands them to take in runs (first row, row count, their pixels), from the bitmap's
  // pixels where decoded and through a passing band where not, so that art drawn whole
  // keeps no pixels of its own for rows nothing else draws from. False when the picture
  // has no pixels to give.
  using RowsTaker = std::function<void(int first, int count, const uint8_t* rows)>;
  bool ReadRowsOnce(int from, int to, const RowsTaker& take);
  // Before a drawing that writes every pixel: the system supplies all pages of a mapped
  // block in one call rather than one fault each. Once per block.
  void MapInPixels();
  // Draws in memory of the caller's from now on (the bitmap's size, rows of width * 4
  // bytes), which must outlive the bitmap or its next Create, Resize or OwnPixels. What the
  // bitmap holds is copied there when keep is true; its own pixels are freed.
  void BorrowPixels(uint8_t* pixels, bool keep);
  bool Borrows(const uint8_t* pixels) const { return m_pixels.get() == pixels && m_pixels.get_deleter().borrowed; }
  // Back to pixels of its own, with what the borrowed memory holds.
  void OwnPixels();

 private:
  bool DecodeDib(const uint8_t* data, size_t size);
  // The pixels, decoded first when a resource left them for later.
  uint8_t* DecodedPixels() { return DecodedRows(0, m_height); }
  // The pixels with at least rows [from, to) decoded.
  uint8_t* DecodedRows(int from, int to);
  // Pixels of width x height; sparse ones (art decoded a band at a time) never take huge
  // pages, of which a single band would bring in all.
  void CreatePixels(int width, int height, bool sparse);
  // Under m_decodeLock, at the first rows asked for: the reader and blank pixels, sparse
  // unless the whole picture is asked for at once; false when the art was decoded whole
  // instead (or could not be).
  bool StartDecode(bool whole);
  // Whether rows [from, to) are decoded; needs no lock.
  bool RowsReady(int from, int to) const;
  // Under m_decodeLock: packed art's bands under rows [from, to) decoded into the pixels.
  void DecodeBands(int from, int to);
  enum class ArtKind { Png, Packed };
  // A resource whose size is known and whose pixels are decoded when first asked for.
  void LeaveForLater(const Ufw::ResourceEntry* res, ArtKind kind, int width, int height);
  // Ends a resource's decoding, whether all rows were read or not.
  void FinishDecode();

  int m_width = 0;
  int m_height = 0;
  int m_lockCount = 0;
  std::unique_ptr<uint8_t[], UfwPixelRelease> m_pixels;
  bool m_pixelsMappedIn = false;
  uint8_t* m_lockedPixels = nullptr;
  int m_lockedStride = 0;
  std::unique_ptr<UfwDibSection> m_win32Bitmap;
  // A resource not decoded yet, or not all its rows (the module's own bytes).
  const uint8_t* m_art = nullptr;
  size_t m_artSize = 0;
  ArtKind m_artKind = ArtKind::Png;
  std::atomic<bool> m_decodePending{false};
  // Rows decoded from the top so far while a decode is pending; -1 before the first (no
  // pixels yet).
  std::atomic<int> m_rowsReady{-1};
  std::unique_ptr<UfwArtRows> m_reader;
  // Packed art: its reader, and which of its bands are decoded (kept until Release, for
  // readers that look without the lock).
  UfwPackedArtRows* m_packed = nullptr;
  std::unique_ptr<std::atomic<bool>[]> m_bandReady;
  int m_bandRows = 1;
  int m_bandsLeft = 0;
  std::mutex m_decodeLock;
};
