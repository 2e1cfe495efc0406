#include "ui/UfwNativeSurface.h"

#include <cstring>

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
