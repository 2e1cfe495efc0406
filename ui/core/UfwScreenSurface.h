#pragma once
// The pixels of a window on the screen, as the window system gives them to a window draw
// context. Pixels are blue, green, red, alpha; the screen ignores alpha.
#include <cstdint>

class IUfwScreenSurface {
 public:
  virtual ~IUfwScreenSurface() = default;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  // The area lies inside the surface; the caller clips.
  virtual void PutPixels(int x, int y, int width, int height, const uint8_t* bgra, int stride) = 0;
  virtual void GetPixels(int x, int y, int width, int height, uint8_t* bgra, int stride) = 0;
};
