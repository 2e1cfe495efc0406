#include "ui/resources/UfwPng.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ui/core/CUfwBmp.h"

namespace {

// The memory cursor the reader walks; reading past the end is a libpng error.
struct PngSource {
  const uint8_t* cursor;
  size_t left;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  if (count > src->left) png_error(png, "read past the end of the image");
  std::memcpy(out, src->cursor, count);
  src->cursor += count;
  src->left -= count;
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Damaged images are an answer of false, not a message on standard error.
[[noreturn]] void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// State that must survive a longjmp out of libpng: it lives in the caller's frame and is
// freed there.
struct DecodeJob {
  png_bytep* rows = nullptr;
};

// Reads the header and sets the transforms that make every pixel blue, green, red, alpha.
// Runs under its caller's setjmp.
bool SetUpRead(png_structp png, png_infop info, png_uint_32* outWidth, png_uint_32* outHeight, int* passes) {
  png_set_user_limits(png, CUfwBmp::kMaxSide, CUfwBmp::kMaxSide);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
  if (int64_t(width) * height > CUfwBmp::kMaxPixels) return false;

  const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (hasTrns) png_set_tRNS_to_alpha(png);
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if ((colourType & PNG_COLOR_MASK_COLOR) == 0 && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (bitDepth > 8) png_set_strip_16(png);
  // Grey with or without alpha becomes RGB, so every pixel ends up as four bytes.
  if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && !hasTrns) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  *passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  *outWidth = width;
  *outHeight = height;
  return png_get_rowbytes(png, info) == png_size_t(width) * 4;
}

// Every libpng call that can fail runs between setjmp and the end of this function, which
// holds no object with a destructor.
bool RunDecode(png_structp png, png_infop info, DecodeJob* job, CUfwBmp* bmp) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_uint_32 width = 0, height = 0;
  int passes = 0;
  if (!SetUpRead(png, info, &width, &height, &passes)) return false;

  bmp->Create(int(width), int(height));
  // Every row is written: its pages come in one call, not a fault each.
  bmp->MapInPixels();
  uint8_t* pixels = bmp->LockBits();
  if (!pixels) return false;
  job->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
  if (!job->rows) {
    bmp->UnlockBits();
    return false;
  }
  for (png_uint_32 i = 0; i < height; ++i) job->rows[i] = pixels + size_t(i) * bmp->GetStride();
  png_read_image(png, job->rows);
  png_read_end(png, nullptr);
  bmp->UnlockBits();
  return true;
}

}  // namespace

bool CUfwBmp::DecodePng(const void* data, size_t size) {
  Release();
  if (!data || size < 8 || png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, IgnoreWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  PngSource source{static_cast<const uint8_t*>(data), size};
  png_set_read_fn(png, &source, ReadFromMemory);
  DecodeJob job;
  const bool ok = RunDecode(png, info, &job, this);
  std::free(job.rows);
  png_destroy_read_struct(&png, &info, nullptr);
  // A failed decode leaves nothing half-filled behind.
  if (!ok) {
    m_lockCount = 0;
    Release();
  }
  return ok;
}

// libpng's state between two reads; its own address, as the reader keeps a pointer to it.
struct UfwPngRows::State {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngSource source{nullptr, 0};
  ~State() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

namespace {

bool StartRows(png_structp png, png_infop info, int width, int height) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_uint_32 w = 0, h = 0;
  int passes = 0;
  return SetUpRead(png, info, &w, &h, &passes) && passes == 1 && w == png_uint_32(width) && h == png_uint_32(height);
}

bool ReadRows(png_structp png, uint8_t* pixels, size_t stride, int from, int to) {
  if (setjmp(png_jmpbuf(png))) return false;
  for (int y = from; y < to; ++y) png_read_row(png, pixels + size_t(y) * stride, nullptr);
  return true;
}

}  // namespace

std::unique_ptr<UfwPngRows> UfwPngRows::Open(const void* data, size_t size, int width, int height) {
  if (!data || size < 8 || png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0) return nullptr;
  std::unique_ptr<UfwPngRows> rows(new UfwPngRows(width, height));
  rows->m_state = std::make_unique<State>();
  State& s = *rows->m_state;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, IgnoreWarning);
  if (!s.png) return nullptr;
  s.info = png_create_info_struct(s.png);
  if (!s.info) return nullptr;
  s.source = {static_cast<const uint8_t*>(data), size};
  png_set_read_fn(s.png, &s.source, ReadFromMemory);
  if (!StartRows(s.png, s.info, width, height)) return nullptr;
  return rows;
}

UfwPngRows::UfwPngRows(int width, int height) : UfwArtRows(width, height) {}

UfwPngRows::~UfwPngRows() = default;

bool UfwPngRows::Read(uint8_t* pixels, int end) {
  end = std::min(end, m_height);
  if (end <= m_next) return true;
  MapInRows(pixels, size_t(m_width) * 4, m_next, end);
  const bool ok = ReadRows(m_state->png, pixels, size_t(m_width) * 4, m_next, end);
  // After damage nothing more is read.
  m_next = ok ? end : m_height;
  return ok;
}

namespace {

struct EncodeJob {
  FILE* file;
  png_bytep* rows;
};

bool RunEncode(png_structp png, png_infop info, EncodeJob* job, const CUfwBmp& bmp) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, job->file);
  png_set_IHDR(png, info, bmp.GetWidth(), bmp.GetHeight(), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_bgr(png);
  png_write_image(png, job->rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool UfwWritePngFile(const CUfwBmp& bmp, const char* path) {
  if (!path || !bmp.Pixels() || bmp.GetWidth() <= 0 || bmp.GetHeight() <= 0) return false;
  const std::string temp = std::string(path) + ".part";
  EncodeJob job{std::fopen(temp.c_str(), "wb"), nullptr};
  if (!job.file) return false;
  job.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * bmp.GetHeight()));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, IgnoreWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  if (job.rows && info) {
    for (int y = 0; y < bmp.GetHeight(); ++y)
      job.rows[y] = const_cast<png_bytep>(bmp.Pixels() + size_t(y) * bmp.GetWidth() * 4);
    ok = RunEncode(png, info, &job, bmp);
  }
  if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  std::free(job.rows);
  ok = (std::fclose(job.file) == 0) && ok;
  if (ok) ok = std::rename(temp.c_str(), path) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}
