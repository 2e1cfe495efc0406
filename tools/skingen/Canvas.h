#pragma once
// A picture being painted: a Cairo surface plus the helpers every family of skins shares,
// so that all of them speak one visual language.
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace SkinGen {

// Straight (not premultiplied) blue, green, red, alpha pixels, top-down.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bgra;
};

struct Rgb {
  double r, g, b;
};

// The palette of the dark instrument panel.
namespace Palette {
inline constexpr Rgb kPanelTop{0.196, 0.204, 0.216};
inline constexpr Rgb kPanelBottom{0.125, 0.129, 0.137};
inline constexpr Rgb kPage{0.114, 0.118, 0.126};
inline constexpr Rgb kRecess{0.067, 0.071, 0.078};
inline constexpr Rgb kEdgeLight{0.36, 0.37, 0.39};
inline constexpr Rgb kEdgeDark{0.03, 0.03, 0.035};
inline constexpr Rgb kCaption{0.80, 0.82, 0.85};
inline constexpr Rgb kCaptionDim{0.52, 0.54, 0.57};
inline constexpr Rgb kAccent{1.0, 0.58, 0.16};      // amber lamps and bars
inline constexpr Rgb kAccentDim{0.32, 0.20, 0.09};
inline constexpr Rgb kLcdTop{0.06, 0.13, 0.16};
inline constexpr Rgb kLcdBottom{0.03, 0.08, 0.10};
inline constexpr Rgb kLcdEdge{0.13, 0.30, 0.34};
inline constexpr Rgb kBlue{0.38, 0.47, 0.76};        // the browsers' blue
inline constexpr Rgb kBlueDeep{0.07, 0.09, 0.15};
inline constexpr Rgb kRed{0.86, 0.10, 0.12};
inline constexpr Rgb kRedDeep{0.14, 0.06, 0.07};
}  // namespace Palette

enum class Face { Sans, SansBold, Condensed, CondensedBold, Mono };
enum class Align { Left, Centre, Right };

class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return m_cr; }
  int width() const { return m_width; }
  int height() const { return m_height; }
  Image Take();  // un-premultiplied pixels

  void Colour(const Rgb& c, double alpha = 1.0);
  void RoundRect(double x, double y, double w, double h, double r);
  void VerticalGradient(double x, double y, double w, double h, const Rgb& top, const Rgb& bottom,
                        double radius = 0, double alpha = 1.0);
  // A raised plate: gradient face, light top edge, dark outline.
  void Plate(double x, double y, double w, double h, double radius, const Rgb& top, const Rgb& bottom);
  // A flat face inside a one-pixel dark outline.
  void Outlined(double x, double y, double w, double h, double radius, const Rgb& face);
  // A sunken well: dark face, shadow at the top, faint light at the bottom.
  void Recess(double x, double y, double w, double h, double radius, const Rgb& face = Palette::kRecess);
  // A liquid-crystal window.
  void Lcd(double x, double y, double w, double h, double radius = 2);
  // A round lamp; lit lamps glow.
  void Lamp(double cx, double cy, double r, bool lit, const Rgb& colour = Palette::kAccent);
  // Text fitted into the box (shrunk horizontally when too wide).
  void Text(const std::string& text, Face face, double pixelSize, double x, double y, double w, double h,
            const Rgb& colour, Align align = Align::Centre, double alpha = 1.0);
  double TextWidth(const std::string& text, Face face, double pixelSize);
  void Triangle(double cx, double cy, double size, int direction /*0 up 1 down 2 left 3 right*/, const Rgb& c,
                double alpha = 1.0);
  void Line(double x0, double y0, double x1, double y1, const Rgb& c, double width = 1.0, double alpha = 1.0);
  void Screw(double cx, double cy);

 private:
  int m_width, m_height;
  cairo_surface_t* m_surface;
  cairo_t* m_cr;
};

// Font files, opened once; set by main from the font folder.
bool OpenFaces(const std::string& fontDir);
void CloseFaces();
// Path of the font file a face is drawn from.
std::string FacePath(Face face);

}  // namespace SkinGen
