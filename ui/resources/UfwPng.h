#pragma once
// Writing bitmaps as PNG files (screenshots and contact sheets for people to look at), and
// reading one a few rows at a time.
#include <cstddef>
#include <cstdint>
#include <memory>

class CUfwBmp;

// A PNG image held in memory, decoded top to bottom in as many steps as its readers need,
// to the same pixels as CUfwBmp::DecodePng.
class UfwPngRows {
 public:
  // Null for anything DecodePng would refuse, for a size other than width x height, and for
  // interlaced images (which only read whole).
  static std::unique_ptr<UfwPngRows> Open(const void* data, size_t size, int width, int height);
  UfwPngRows(const UfwPngRows&) = delete;
  UfwPngRows& operator=(const UfwPngRows&) = delete;
  ~UfwPngRows();

  // Decodes the rows from Next() up to (not including) end into pixels, width x 4 bytes a
  // row; false when the image turns out damaged.
  bool Read(uint8_t* pixels, int end);
  int Next() const { return m_next; }

 private:
  UfwPngRows() = default;

  struct State;
  std::unique_ptr<State> m_state;
  int m_width = 0, m_height = 0, m_next = 0;
};

// Writes bmp as an 8-bit RGBA PNG. The file is replaced only when the whole image was
// written; answers false (leaving any old file) on failure.
bool UfwWritePngFile(const CUfwBmp& bmp, const char* path);
