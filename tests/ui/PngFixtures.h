#pragma once
// PNG images made in memory for the decoder tests, in every colour type and depth.
#include <cstdint>
#include <vector>

namespace UiTest {

struct PngRow {
  int width;
  int height;
  int colourType;  // libpng PNG_COLOR_TYPE_*
  int bitDepth;
  bool interlaced;
  // Samples row by row as the format stores them (before packing): for palette images
  // the indices, for grey the levels, and so on. 16-bit samples are given as 0-65535.
  std::vector<uint16_t> samples;
  std::vector<uint8_t> paletteRgb = {};  // palette images only
  std::vector<uint8_t> trnsAlpha = {};   // palette transparency, when not empty
  bool trnsGrey = false;            // grey images: level 0 is transparent
};

std::vector<uint8_t> MakePng(const PngRow& plan);

}  // namespace UiTest
