#pragma once
// A picture of the module decoded top to bottom in as many steps as its readers need.
#include <cstddef>
#include <cstdint>

class UfwArtRows {
 public:
  UfwArtRows(const UfwArtRows&) = delete;
  UfwArtRows& operator=(const UfwArtRows&) = delete;
  virtual ~UfwArtRows() = default;

  // Decodes the rows from Next() up to (not including) end, or a little further, into
  // pixels, width x 4 bytes a row; false when the picture turns out damaged, after which
  // nothing more is read and Next() is the height.
  virtual bool Read(uint8_t* pixels, int end) = 0;
  int Next() const { return m_next; }
  // The rows about to be written whole: their pages come in one call, not a fault each.
  static void MapInRows(uint8_t* pixels, size_t stride, int from, int to);

 protected:
  UfwArtRows(int width, int height) : m_width(width), m_height(height) {}

  int m_width, m_height;
  int m_next = 0;
};
