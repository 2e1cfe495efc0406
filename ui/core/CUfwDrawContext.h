#pragma once
// Everything the framework draws goes through a draw context. A window context puts
// composed pixels on the screen; an offscreen context (CUfwOffscreenContext) draws into its
// own bitmap. Vector shapes are rasterised as coverage masks and composited by our own
// loops with the geometry of the original drawing library: pixel centres at integer
// coordinates, so FillRectF(0, 0, 10, 10) covers exactly pixels 0 to 9.
#include <cstdint>
#include <functional>
#include <string>

#include "ui/core/UfwGeometry.h"

class CUfwBmp;
class IUfwScreenSurface;
struct BitmapFont;
typedef struct _cairo cairo_t;

class CUfwDrawContext {
 public:
  // Smoothing and compositing modes of the vector renderer.
  enum { kSmoothingNone = 0, kSmoothingHighQuality = 2, kSmoothingAntiAlias = 4 };
  enum { kCompositeSourceOver = 0, kCompositeSourceCopy = 1 };

  // A context on a window's screen pixels; null gives only the fields (offscreens).
  explicit CUfwDrawContext(IUfwScreenSurface* surface);
  CUfwDrawContext(const CUfwDrawContext&) = delete;
  CUfwDrawContext& operator=(const CUfwDrawContext&) = delete;
  virtual ~CUfwDrawContext();

  virtual void MoveTo(int x, int y);
  virtual void MoveToF(float x, float y);
  virtual void LineTo(int x, int y);
  virtual void LineToF(float x, float y);
  virtual void EraseRect(const CUfwRect* rect);
  virtual void EraseRectI(int x, int y, int w, int h);
  virtual void EraseRectF(float x, float y, float w, float h);
  virtual void FillRect(const CUfwRect* rect);
  virtual void FillRectI(int x, int y, int w, int h);
  virtual void FillRectF(float x, float y, float w, float h);
  virtual void DrawRect(const CUfwRect* rect);
  virtual void DrawRectI(int x, int y, int w, int h);
  virtual void DrawRectF(float x, float y, float w, float h);
  virtual void FillCircle(float cx, float cy, float r);
  virtual void DrawCircle(float cx, float cy, float r);
  virtual void FillPie(float cx, float cy, float r, float start, float sweep);
  virtual void FillPieRange(float cx, float cy, float r, float start, float end, bool clockwise);
  virtual void DrawArc(float cx, float cy, float r, float start, float sweep);
  virtual void DrawArcRange(float cx, float cy, float r, float start, float end, bool clockwise);
  virtual void ClearPie(float cx, float cy, float r, float start, float sweep);
  virtual void ClearPieRange(float cx, float cy, float r, float start, float end, bool clockwise);
  virtual void DrawBitmapRect(const CUfwRect* rect, CUfwBmp* bmp, int srcX, int srcY);
  virtual void DrawBitmap(int x, int y, int w, int h, CUfwBmp* bmp, int srcX, int srcY);
  virtual void DrawBitmapAlphaRect(const CUfwRect* rect, CUfwBmp* bmp, float alpha, int srcX, int srcY);
  virtual void DrawBitmapAlpha(int x, int y, int w, int h, CUfwBmp* bmp, float alpha, int srcX, int srcY);
  virtual void DrawBitmapLighten(int x, int y, int w, int h, CUfwBmp* bmp, int srcX, int srcY);
  // A layer's backdrop, the whole picture at (x, y), drawn once per painting of the layer:
  // where the context can, rows of art that nothing else draws from are decoded in
  // passing rather than kept.
  virtual void DrawBackdrop(int x, int y, CUfwBmp* bmp);
  virtual void DrawReserved27(int, int, int) {}
  virtual void DrawReserved28(int) {}
  virtual void Win32EraseRect(float x, float y, float w, float h);
  virtual void Win32FillRect(float x, float y, float w, float h);
  virtual void Win32CopyBmp(int x, int y, int w, int h, CUfwBmp* bmp, int srcX, int srcY);
  virtual void Win32CopyBmpAlpha(int x, int y, int w, int h, CUfwBmp* bmp, float alpha, int srcX, int srcY);

  void SetPenColor(uint32_t argb);
  void SetPenWidth(float width);
  void SetBrushColor(uint32_t argb);
  uint32_t GetPenColor() const { return m_penColour; }
  uint32_t GetBrushColor() const { return m_brushColour; }
  float GetPenWidth() const { return m_penWidth; }
  int GetSmoothingMode() const { return m_smoothingMode; }

  // Start and sweep in degrees (clockwise on screen) of FillPie, DrawArc and ClearPie: the
  // start is taken counter-clockwise and brought into [0, 360).
  static void PieAngles(float start, float sweep, float* startDeg, float* sweepDeg);
  // The same for the range forms: start as is, sweep end - start, negated unless clockwise.
  static void RangeAngles(float start, float end, bool clockwise, float* startDeg, float* sweepDeg);

  // Fixed-pitch text from a strip of 128 cells; cell sizes of 0 come from the strip.
  void DrawFixedText(int x, int y, const char* text, int length, CUfwBmp* strip, int cellWidth, int cellHeight);
  // Proportional text in a colour; with tabs, a carriage return (13) moves x to the next
  // multiple of 40. Stops when maxWidth is used up.
  void DrawText(int x, int y, const char* text, int maxWidth, const BitmapFont* font, uint32_t colour, bool tabs);

 protected:
  enum class ShapeMode { Fill, Stroke, Clear };
  // Builds a path on a cairo context whose user space is the original library's pixel space.
  using PathBuilder = std::function<void(cairo_t*)>;

  // The bitmap vector shapes draw into directly, or null for a window context.
  virtual CUfwBmp* VectorTarget() { return nullptr; }
  void PaintShape(const PathBuilder& path, ShapeMode mode, uint32_t colour);
  void Pie(float cx, float cy, float r, float start, float sweep, ShapeMode mode, uint32_t colour);
  void PieRange(float cx, float cy, float r, float start, float end, bool clockwise, ShapeMode mode,
                uint32_t colour);
  void PaintPie(double centreX, double centreY, double radius, float startDeg, float sweepDeg,
                ShapeMode mode, uint32_t colour);
  void FillRectangle(float x, float y, float w, float h, uint32_t colour);

  void* m_window = nullptr;  // never set in this system: nothing to release
  IUfwScreenSurface* m_surface = nullptr;
  bool m_hasGraphics = false;
  float m_currentX = 0, m_currentY = 0;
  uint32_t m_brushColour = 0xFF000000;
  uint32_t m_penColour = 0xFF000000;
  float m_penWidth = 1.0f;
  int m_smoothingMode = kSmoothingNone;
  int m_compositingMode = kCompositeSourceOver;
};

// Sum of the advances of the text's characters; 0 for a null font or text.
int UfwTextWidth(const BitmapFont* font, const char* text);
// The longest beginning of text whose letters all show whole in maxWidth pixels (a letter's
// last column is its gap and may fall outside): a name is cut between letters, never in one.
std::string UfwFitText(const BitmapFont* font, const char* text, int maxWidth);
