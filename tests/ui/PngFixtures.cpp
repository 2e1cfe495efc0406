#include "tests/ui/PngFixtures.h"

#include <png.h>

#include <stdexcept>

namespace UiTest {

namespace {

void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

int Channels(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
  }
}

}  // namespace

std::vector<uint8_t> MakePng(const PngRow& plan) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("fixture");
  png_set_write_fn(png, &out, Append, nullptr);
  png_set_IHDR(png, info, plan.width, plan.height, plan.bitDepth, plan.colourType,
               plan.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (plan.colourType == PNG_COLOR_TYPE_PALETTE) {
    std::vector<png_color> palette;
    for (size_t i = 0; i + 2 < plan.paletteRgb.size(); i += 3)
      palette.push_back({plan.paletteRgb[i], plan.paletteRgb[i + 1], plan.paletteRgb[i + 2]});
    png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!plan.trnsAlpha.empty())
      png_set_tRNS(png, info, plan.trnsAlpha.data(), int(plan.trnsAlpha.size()), nullptr);
  }
  if (plan.trnsGrey) {
    png_color_16 grey{};
    grey.gray = 0;
    png_set_tRNS(png, info, nullptr, 0, &grey);
  }
  png_write_info(png, info);

  // Pack each row by hand so every depth is written exactly as given.
  const int channels = Channels(plan.colourType);
  const size_t perRow = size_t(plan.width) * channels;
  const size_t rowBytes = (perRow * plan.bitDepth + 7) / 8;
  std::vector<std::vector<uint8_t>> rows(plan.height, std::vector<uint8_t>(rowBytes, 0));
  for (int y = 0; y < plan.height; ++y) {
    for (size_t i = 0; i < perRow; ++i) {
      const uint16_t v = plan.samples[y * perRow + i];
      if (plan.bitDepth == 16) {
        rows[y][i * 2] = uint8_t(v >> 8);
        rows[y][i * 2 + 1] = uint8_t(v);
      } else if (plan.bitDepth == 8) {
        rows[y][i] = uint8_t(v);
      } else {
        const size_t bit = i * plan.bitDepth;
        rows[y][bit / 8] |= uint8_t(v << (8 - plan.bitDepth - bit % 8));
      }
    }
  }
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace UiTest
