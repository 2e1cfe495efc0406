#include "ui/core/CUfwOffscreenContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/core/CUfwBmp.h"
#include "ui/core/UfwBlend.h"
#include "ui/core/UfwTrace.h"

CUfwOffscreenContext::CUfwOffscreenContext(int width, int height) : CUfwDrawContext(nullptr) {
  m_bitmap = new CUfwBmp;
  m_ownsBitmap = true;
  m_bitmap->Create(width, height);
  if (!m_bitmap->HasPixels()) UfwReportError("Failed to create offscreen bitmap.");
  m_hasGraphics = true;
  m_smoothingMode = kSmoothingAntiAlias;
}

CUfwOffscreenContext::CUfwOffscreenContext(CUfwBmp* bmp) : CUfwDrawContext(nullptr), m_bitmap(bmp) {
  m_hasGraphics = bmp != nullptr;
  m_smoothingMode = kSmoothingAntiAlias;
}

CUfwOffscreenContext::~CUfwOffscreenContext() {
  if (m_ownsBitmap) delete m_bitmap;
}

bool CUfwOffscreenContext::Resize(int width, int height) {
  if (!m_bitmap) return false;
  m_bitmap->Resize(width, height);
  if (!m_bitmap->HasPixels() && width > 0 && height > 0) {
    UfwTraceHook("Failed to resize.");
    return false;
  }
  return true;
}

bool CUfwOffscreenContext::ClipCopy(int* x, int* y, int* w, int* h, const CUfwBmp* bmp, int* srcX, int* srcY) const {
  if (!bmp || !m_bitmap) return false;
  // A negative destination moves the source on, a negative source moves the destination.
  if (*x < 0) *srcX -= *x, *w += *x, *x = 0;
  if (*y < 0) *srcY -= *y, *h += *y, *y = 0;
  if (*srcX < 0) *x -= *srcX, *w += *srcX, *srcX = 0;
  if (*srcY < 0) *y -= *srcY, *h += *srcY, *srcY = 0;
  *w = std::min({*w, m_bitmap->GetWidth() - *x, bmp->GetWidth() - *srcX});
  *h = std::min({*h, m_bitmap->GetHeight() - *y, bmp->GetHeight() - *srcY});
  return *w > 0 && *h > 0;
}

bool CUfwOffscreenContext::BeginCopy(int x, int y, int w, int h, CUfwBmp* bmp, int srcX, int srcY, CopyArea* area) {
  if (!ClipCopy(&x, &y, &w, &h, bmp, &srcX, &srcY)) return false;
  uint8_t* dst = m_bitmap->LockBits();
  if (!dst) return false;
  // Only the rows copied: the source may be a strip of frames not all decoded.
  uint8_t* src = bmp == m_bitmap ? dst : bmp->LockRows(srcY, srcY + h);
  if (!src) {
    m_bitmap->UnlockBits();
    return false;
  }
  area->dstStride = m_bitmap->GetStride();
  area->srcStride = bmp == m_bitmap ? area->dstStride : bmp->GetStride();
  area->dst = dst + y * area->dstStride + x * 4;
  area->src = src + srcY * area->srcStride + srcX * 4;
  area->w = w;
  area->h = h;
  return true;
}

void CUfwOffscreenContext::EndCopy(CUfwBmp* bmp) {
  if (bmp != m_bitmap) bmp->UnlockBits();
  m_bitmap->UnlockBits();
}

void CUfwOffscreenContext::Blend(int x, int y, int w, int h, CUfwBmp* bmp, int srcX, int srcY, float alpha,
                                 bool scaled) {
  CopyArea a;
  if (!BeginCopy(x, y, w, h, bmp, srcX, srcY, &a)) return;
  // The factor can only weaken the source's alpha: its effect on every alpha, once.
  const float factor = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
  uint8_t effective[256];
  if (scaled)
    for (int v = 0; v < 256; ++v) effective[v] = uint8_t(std::trunc(factor * v));
  // A copy within the bitmap itself may overlap: pixel by pixel, in order.
  const auto blendRow = bmp == m_bitmap ? UfwBlendRowPlain : UfwBlendRow;
  for (int row = 0; row < a.h; ++row)
    blendRow(a.dst + row * a.dstStride, a.src + row * a.srcStride, a.w, scaled ? effective : nullptr);
  EndCopy(bmp);
}

void CUfwOffscreenContext::DrawBackdrop(int x, int y, CUfwBmp* bmp) {
  if (bmp == m_bitmap) {
    CUfwDrawContext::DrawBackdrop(x, y, bmp);
    return;
  }
  int w = bmp != nullptr ? bmp->GetWidth() : 0, h = bmp != nullptr ? bmp->GetHeight() : 0, srcX = 0, srcY = 0;
  if (!ClipCopy(&x, &y, &w, &h, bmp, &srcX, &srcY)) return;
  uint8_t* dst = m_bitmap->LockBits();
  if (!dst) return;
  const int dstStride = m_bitmap->GetStride();
  const size_t srcStride = size_t(bmp->GetWidth()) * 4;
  bmp->ReadRowsOnce(srcY, srcY + h, [&](int first, int count, const uint8_t* rows) {
    for (int row = 0; row < count; ++row)
      UfwBlendRow(dst + (y + first - srcY + row) * dstStride + x * 4, rows + row * srcStride + srcX * 4, w, nullptr);
  });
  m_bitmap->UnlockBits();
}

void CUfwOffscreenContext::Win32CopyBmp(int x, int y, int w, int h, CUfwBmp* bmp, int srcX, int srcY) {
  Blend(x, y, w, h, bmp, srcX, srcY, 1.0f, false);
}

void CUfwOffscreenContext::Win32CopyBmpAlpha(int x, int y, int w, int h, CUfwBmp* bmp, float alpha, int srcX,
                                             int srcY) {
  Blend(x, y, w, h, bmp, srcX, srcY, alpha, true);
}

void CUfwOffscreenContext::DrawBitmapLighten(int x, int y, int w, int h, CUfwBmp* bmp, int srcX, int srcY) {
  CopyArea a;
  if (!BeginCopy(x, y, w, h, bmp, srcX, srcY, &a)) return;
  for (int row = 0; row < a.h; ++row) {
    const uint8_t* s = a.src + row * a.srcStride;
    uint8_t* d = a.dst + row * a.dstStride;
    for (int col = 0; col < a.w; ++col, s += 4, d += 4) {
      if (s[3] == 0) continue;
      for (int i = 0; i < 4; ++i) d[i] = std::max(d[i], s[i]);
    }
  }
  EndCopy(bmp);
}

void CUfwOffscreenContext::Win32EraseRect(float x, float y, float w, float h) {
  if (!m_bitmap || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h)) return;
  const auto toInt = [](float v) { return int(std::clamp(v, -1e9f, 1e9f)); };
  int ix = toInt(x), iy = toInt(y), iw = toInt(w), ih = toInt(h);
  if (ix < 0) iw += ix, ix = 0;
  if (iy < 0) ih += iy, iy = 0;
  iw = std::min(iw, m_bitmap->GetWidth() - ix);
  ih = std::min(ih, m_bitmap->GetHeight() - iy);
  if (iw <= 0 || ih <= 0) return;
  uint8_t* pixels = m_bitmap->LockBits();
  if (!pixels) return;
  const int stride = m_bitmap->GetStride();
  for (int row = iy; row < iy + ih; ++row) std::memset(pixels + row * stride + ix * 4, 0, size_t(iw) * 4);
  m_bitmap->UnlockBits();
}

void CUfwOffscreenContext::Scroll(const CUfwRect* rect, int dx, int dy) {
  if (!rect || !m_bitmap) return;
  const int width = m_bitmap->GetWidth(), height = m_bitmap->GetHeight();
  const int left = std::max(rect->left, 0), top = std::max(rect->top, 0);
  const int right = std::min(rect->right, width), bottom = std::min(rect->bottom, height);
  if (right <= left || bottom <= top) return;
  // Destination pixels outside the bitmap are dropped.
  const int x0 = std::max(left, -dx), x1 = std::min(right, width - dx);
  const int y0 = std::max(top, -dy), y1 = std::min(bottom, height - dy);
  if (x1 <= x0 || y1 <= y0) return;
  uint8_t* pixels = m_bitmap->LockBits();
  if (!pixels) return;
  const int stride = m_bitmap->GetStride();
  auto copyRow = [&](int y) {
    uint8_t* d = pixels + (y + dy) * stride + dx * 4;
    const uint8_t* s = pixels + y * stride;
    if (dx >= 0)
      for (int x = x1 - 1; x >= x0; --x) std::memcpy(d + x * 4, s + x * 4, 4);
    else
      for (int x = x0; x < x1; ++x) std::memcpy(d + x * 4, s + x * 4, 4);
  };
  // Copy away from the direction of travel so overlapping areas move intact.
  if (dy >= 0)
    for (int y = y1 - 1; y >= y0; --y) copyRow(y);
  else
    for (int y = y0; y < y1; ++y) copyRow(y);
  m_bitmap->UnlockBits();
}

void CUfwOffscreenContext::CopyTo(CUfwDrawContext* target, int x, int y, int w, int h, int srcX, int srcY) {
  if (target) target->DrawBitmap(x, y, w, h, m_bitmap, srcX, srcY);
}

void CUfwOffscreenContext::CopyAllTo(CUfwDrawContext* target) {
  if (m_bitmap) CopyTo(target, 0, 0, m_bitmap->GetWidth(), m_bitmap->GetHeight(), 0, 0);
}
