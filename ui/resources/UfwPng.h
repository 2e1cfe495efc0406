#pragma once
// Writing bitmaps as PNG files (screenshots and contact sheets for people to look at), and
// reading one a few rows at a time.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ui/resources/UfwArtRows.h"

class CUfwBmp;

// A PNG image held in memory, decoded top to bottom in as many steps as its readers need,
// to the same pixels as CUfwBmp::DecodePng.
class UfwPngRows : public UfwArtRows {
 public:
  // Null for anything DecodePng would refuse, for a size other than width x height, and for
  // interlaced images (which only read whole).
  static std::unique_ptr<UfwPngRows> Open(const void* data, size_t size, int width, int height);
  ~UfwPngRows() override;

  bool Read(uint8_t* pixels, int end) override;

 private:
  UfwPngRows(int width, int height);

  struct State;
  std::unique_ptr<State> m_state;
};

// Writes bmp as an 8-bit RGBA PNG. The file is replaced only when the whole image was
// written; answers false (leaving any old file) on failure.
bool UfwWritePngFile(const CUfwBmp& bmp, const char* path);
