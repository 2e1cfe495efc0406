#pragma once
// A draw context over a bitmap of its own. Bitmap copies into it blend in 16-bit fixed
// point; erasing and scrolling work on the pixels directly.
#include "ui/core/CUfwDrawContext.h"

class CUfwOffscreenContext : public CUfwDrawContext {
 public:
  // A new transparent bitmap of width x height, owned by the context.
  CUfwOffscreenContext(int width, int height);
  // Draws into bmp, which the caller keeps.
  explicit CUfwOffscreenContext(CUfwBmp* bmp);
  ~CUfwOffscreenContext() override;

  void DrawBitmapLighten(int x, int y, int w, int h, CUfwBmp* bmp, int srcX, int srcY) override;
  void DrawBackdrop(int x, int y, CUfwBmp* bmp) override;
  void Win32EraseRect(float x, float y, float w, float h) override;
  void Win32CopyBmp(int x, int y, int w, int h, CUfwBmp* bmp, int srcX, int srcY) override;
  void Win32CopyBmpAlpha(int x, int y, int w, int h, CUfwBmp* bmp, float alpha, int srcX, int srcY) override;
  // Moves the pixels of rect by (dx, dy); overlapping areas move intact and the uncovered
  // area keeps its old pixels.
  virtual void Scroll(const CUfwRect* rect, int dx, int dy);
  virtual void CopyTo(CUfwDrawContext* target, int x, int y, int w, int h, int srcX, int srcY);
  virtual void CopyAllTo(CUfwDrawContext* target);

  // New content of the new size, all transparent; false when it cannot be allocated.
  bool Resize(int width, int height);
  CUfwBmp* GetBitmap() const { return m_bitmap; }

 protected:
  CUfwBmp* VectorTarget() override { return m_bitmap; }

 private:
  // Clips a copy of bmp's (srcX, srcY, w, h) to (x, y) against both bitmaps; false when
  // nothing is left.
  bool ClipCopy(int* x, int* y, int* w, int* h, const CUfwBmp* bmp, int* srcX, int* srcY) const;
  // Clips the copy and locks both bitmaps; false when nothing is left or a lock failed.
  struct CopyArea {
    uint8_t* dst;
    const uint8_t* src;
    int dstStride, srcStride, w, h;
  };
  bool BeginCopy(int x, int y, int w, int h, CUfwBmp* bmp, int srcX, int srcY, CopyArea* area);
  void EndCopy(CUfwBmp* bmp);
  void Blend(int x, int y, int w, int h, CUfwBmp* bmp, int srcX, int srcY, float alpha, bool scaled);

  CUfwBmp* m_bitmap = nullptr;
  bool m_ownsBitmap = false;
};
