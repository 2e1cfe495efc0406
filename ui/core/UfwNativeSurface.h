#pragma once
// The screen pixels of a native window as a draw context sees them.
#include "ui/core/UfwScreenSurface.h"

class CUfwBmp;

namespace Ufw {
class INativeWindow;
}

class CUfwNativeSurface final : public IUfwScreenSurface {
 public:
  explicit CUfwNativeSurface(Ufw::INativeWindow* window) : m_window(window) {}
  int GetWidth() const override;
  int GetHeight() const override;
  void PutPixels(int x, int y, int width, int height, const uint8_t* bgra, int stride) override;
  void GetPixels(int x, int y, int width, int height, uint8_t* bgra, int stride) override;

 private:
  Ufw::INativeWindow* m_window;
};

// Puts the whole bitmap on the window at its top-left (the pictures of our own popups).
void UfwPresentBitmap(Ufw::INativeWindow* window, CUfwBmp* bmp);
