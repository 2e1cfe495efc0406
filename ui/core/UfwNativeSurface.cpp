#include "ui/core/UfwNativeSurface.h"

#include <cstring>

#include "ui/core/CUfwBmp.h"
#include "ui/platform/NativeWindow.h"

int CUfwNativeSurface::GetWidth() const { return m_window->Width(); }
int CUfwNativeSurface::GetHeight() const { return m_window->Height(); }

void CUfwNativeSurface::PutPixels(int x, int y, int width, int height, const uint8_t* bgra, int stride) {
  m_window->Present(x, y, width, height, bgra, stride);
}

void CUfwNativeSurface::GetPixels(int x, int y, int width, int height, uint8_t* bgra, int stride) {
  if (!m_window->ReadPixels(x, y, width, height, bgra, stride))
    for (int row = 0; row < height; ++row) std::memset(bgra + static_cast<ptrdiff_t>(row) * stride, 0, size_t(width) * 4);
}

void UfwPresentBitmap(Ufw::INativeWindow* window, CUfwBmp* bmp) {
  if (window == nullptr || bmp == nullptr) return;
  const uint8_t* pixels = bmp->LockBits();
  if (pixels != nullptr) window->Present(0, 0, bmp->GetWidth(), bmp->GetHeight(), pixels, bmp->GetStride());
  bmp->UnlockBits();
}
