// Backgrounds, panels and graph frames.
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "tools/skingen/Paint.h"

namespace SkinGen {

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Fine horizontal grain, as of brushed aluminium; the same every build.
void Brush(Canvas& c, double x, double y, double w, double h, double strength) {
  uint32_t seed = 0x2545F491;
  for (int row = 0; row < int(h); ++row) {
    seed = seed * 1664525u + 1013904223u;
    const double v = double(seed >> 8) / double(1 << 24) * 2 - 1;  // -1 .. 1
    c.Line(x, y + row + 0.5, x + w, y + row + 0.5, v > 0 ? Rgb{1, 1, 1} : Rgb{0, 0, 0}, 1.0, std::fabs(v) * strength);
  }
}

void Frame(Canvas& c, double x, double y, double w, double h, const Rgb& colour, double alpha) {
  cairo_rectangle(c.cr(), x + 0.5, y + 0.5, w - 1, h - 1);
  c.Colour(colour, alpha);
  cairo_set_line_width(c.cr(), 1);
  cairo_stroke(c.cr());
}

// The main window: header with the mode, sound and knob areas, the page area, and the
// keybed with the wheels and logos. Controls draw over their own parts of it.
void PaintMainBackground(Canvas& c, double w, double h) {
  cairo_t* cr = c.cr();
  c.VerticalGradient(0, 0, w, h, Palette::kPanelTop, Palette::kPanelBottom);
  // Header.
  c.VerticalGradient(0, 0, w, 79, {0.235, 0.243, 0.255}, {0.165, 0.17, 0.178});
  Brush(c, 0, 0, w, 79, 0.035);
  c.Line(0, 79.5, w, 79.5, Palette::kEdgeDark, 1.0);
  c.Line(0, 80.5, w, 80.5, {1, 1, 1}, 1.0, 0.05);
  c.Recess(11, 5, 110, 72, 4, {0.10, 0.105, 0.11});                 // mode switches
  c.Lcd(119, 12, 252, 28, 3);                                        // sound number and name
  c.Line(165.5, 15, 165.5, 37, Palette::kLcdEdge, 1.0, 0.5);
  c.Recess(118, 41, 397, 31, 3, {0.085, 0.09, 0.095});               // assignments and tempo
  c.Recess(513, 6, 56, 52, 3, {0.10, 0.105, 0.11});                  // knob banks
  c.Recess(573, 6, 244, 69, 4, {0.10, 0.105, 0.11});                 // real-time knobs
  c.Screw(5, 5), c.Screw(w - 5, 5);
  // Page area frame.
  Frame(c, 243, 113, 579, 417, Palette::kEdgeDark, 1.0);
  // Keybed.
  c.VerticalGradient(0, 531, w, h - 531, {0.12, 0.125, 0.13}, {0.07, 0.072, 0.075});
  Brush(c, 0, 531, w, h - 531, 0.03);
  c.Line(0, 530.5, w, 530.5, Palette::kEdgeDark, 1.0);
  c.Line(0, 531.5, w, 531.5, {1, 1, 1}, 1.0, 0.06);
  c.Recess(87, 535, 48, h - 535 + 2, 3, {0.04, 0.04, 0.045});         // wheel wells
  cairo_rectangle(cr, 130, 528, 678, h - 528);
  c.Colour({0.03, 0.03, 0.035});
  cairo_fill(cr);
  c.Text("PITCH", Face::Condensed, 7.5, 88, 531, 22, 8, Palette::kCaptionDim);
  c.Text("MOD", Face::Condensed, 7.5, 110, 531, 22, 8, Palette::kCaptionDim);
  c.Screw(w - 7, h - 8);
}

void PaintPage(Canvas& c, double w, double h, const Rgb& top, const Rgb& bottom, const Rgb& edge) {
  c.VerticalGradient(0, 0, w, h, top, bottom);
  Frame(c, 0, 0, w, h, edge, 0.9);
  c.Line(1, 1.5, w - 1, 1.5, {1, 1, 1}, 1.0, 0.06);
}

}  // namespace

void PaintBackground(Canvas& c, const Q27Skins::SkinRow& plan, int) {
  const std::string name = plan.name;
  const double w = plan.width, h = plan.frameHeight;
  if (name == "Background_Base") return PaintMainBackground(c, w, h);
  if (StartsWith(name, "Background_MainTab")) return PaintPage(c, w, h, {0.145, 0.15, 0.16}, {0.105, 0.11, 0.115}, Palette::kEdgeDark);
  if (StartsWith(name, "Background_BlueBrowser")) {
    PaintPage(c, w, h, {0.10, 0.115, 0.17}, {0.055, 0.065, 0.10}, {0.02, 0.025, 0.04});
    c.Line(8, 34.5, w - 8, 34.5, Palette::kBlue, 1.0, 0.35);
    return;
  }
  if (name == "Background_RedBrowser") {
    PaintPage(c, w, h, {0.17, 0.095, 0.10}, {0.09, 0.05, 0.055}, {0.04, 0.015, 0.02});
    c.Line(8, 34.5, w - 8, 34.5, Palette::kRed, 1.0, 0.35);
    return;
  }
  if (StartsWith(name, "Background_SubTab")) {
    c.VerticalGradient(0, 0, w, h, {0.165, 0.17, 0.18}, {0.125, 0.13, 0.135});
    Frame(c, 0, 0, w, h, Palette::kEdgeDark, 1.0);
    c.Line(1, 1.5, w - 1, 1.5, {1, 1, 1}, 1.0, 0.07);
    return;
  }
  throw std::runtime_error("no background for " + name);
}

namespace {

// A pane of the program play overview: light title strip over a dark body.
void PaintOverview(Canvas& c, double w, double h) {
  c.RoundRect(0, 0, w, h, 3);
  c.Colour(Palette::kEdgeDark);
  cairo_fill(c.cr());
  c.VerticalGradient(1, 1, w - 2, h - 2, {0.10, 0.105, 0.11}, {0.07, 0.072, 0.075}, 2);
  const double strip = std::min(15.0, h - 2);
  c.VerticalGradient(1, 1, w - 2, strip, {0.80, 0.82, 0.85}, {0.66, 0.68, 0.71}, 2);
}

void PaintColumn(Canvas& c, double w, double h) {
  c.Plate(0, 0, w, h, 3, {0.21, 0.215, 0.225}, {0.15, 0.155, 0.16});
  c.Recess(3, 2, w - 6, 18, 2, {0.06, 0.065, 0.07});  // the MIDI indicator sits here
}

void PaintRouting(Canvas& c, double w, double h) {
  c.Recess(0, 0, w, h, 4, {0.08, 0.085, 0.09});
  const Rgb wire = Palette::kCaptionDim;
  // Input into both effects, both into the equaliser, the equaliser out; return below. The
  // input's caption stands left of the line that feeds both effects, clear of it.
  c.Line(16, 20, 64, 20, wire, 1.0), c.Line(16, 47, 64, 47, wire, 1.0), c.Line(16, 20, 16, 47, wire, 1.0);
  c.Line(12, 33.5, 16, 33.5, wire, 1.0);
  c.Line(104, 20, 130, 20, wire, 1.0), c.Line(104, 47, 130, 47, wire, 1.0);
  c.Line(130, 20, 130, 47, wire, 1.0), c.Line(130, 36, 161, 36, wire, 1.0);
  c.Line(201, 36, w - 8, 36, wire, 1.0);
  c.Triangle(w - 10, 36, 6, 3, wire);
  c.Line(130, 76, 90, 76, wire, 1.0), c.Line(130, 47, 130, 76, wire, 1.0);
  c.Text("IN", Face::Condensed, 8, 2, 28, 9, 12, wire);
  c.Text("OUT", Face::Condensed, 8, w - 30, 40, 28, 12, wire);
}

void PaintOctavePanel(Canvas& c, double w, double h, int whiteKeys) {
  c.Recess(0, 0, w, h, 4, {0.09, 0.095, 0.10});
  const double kw = 59;
  for (int i = 0; i < whiteKeys; ++i) {
    c.RoundRect(i * kw + 2.5, 52.5, kw - 4, h - 57, 3);
    c.Colour({0.75, 0.76, 0.78}, 0.09);
    cairo_fill_preserve(c.cr());
    c.Colour({0.75, 0.76, 0.78}, 0.25);
    cairo_set_line_width(c.cr(), 1);
    cairo_stroke(c.cr());
  }
  static const double kBlackFieldX[5] = {38, 97, 215, 274, 333};
  const int blackKeys = whiteKeys >= 7 ? 5 : 3;
  for (int i = 0; i < blackKeys; ++i) {
    c.RoundRect(kBlackFieldX[i] - 3.5, 4.5, 47, 44, 3);
    c.Colour({0, 0, 0}, 0.35);
    cairo_fill_preserve(c.cr());
    c.Colour({0.75, 0.76, 0.78}, 0.18);
    cairo_set_line_width(c.cr(), 1);
    cairo_stroke(c.cr());
  }
}

}  // namespace

void PaintContainer(Canvas& c, const Q27Skins::SkinRow& plan, int) {
  const std::string name = plan.name;
  const double w = plan.width, h = plan.frameHeight;
  if (StartsWith(name, "Container_ProgPlay_Overview")) return PaintOverview(c, w, h);
  if (name == "Container_CombiPlay_Timbre" || name == "Container_MultiPlay_Track" ||
      name == "Container_ToneAdj_Timbre" || name == "Container_ArpControls" || name == "Container_CombiInsertFX")
    return PaintColumn(c, w, h);
  if (name == "Container_MasterFX_Routing") return PaintRouting(c, w, h);
  if (name == "Container_UserScale_Octave") return PaintOctavePanel(c, w, h, 7);
  if (name == "Container_UserScale_Octave10") return PaintOctavePanel(c, w, h, 5);
  if (StartsWith(name, "Container_HorizontalBar")) {
    // The divider stands just before the row's first control: a list or field at 116, a
    // check box at 131, which leaves the longer captions of check-box rows their room.
    const double divider = name == "Container_HorizontalBar_Checks" ? 127.5 : 112.5;
    c.Plate(0, 0, w, h, 3, {0.20, 0.205, 0.215}, {0.15, 0.155, 0.16});
    c.Line(divider, 3, divider, h - 3, Palette::kEdgeDark, 1.0);
    return;
  }
  if (name == "Container_SectionLabel") {
    c.Plate(0, 0, w, h, 3, {0.26, 0.27, 0.285}, {0.19, 0.195, 0.205});
    c.Line(2.5, 4, 2.5, h - 4, Palette::kAccent, 1.5);
    return;
  }
  if (StartsWith(name, "Container_Plane_")) {
    c.RoundRect(0, 0, w, h, 3);
    c.Colour(Palette::kEdgeDark);
    cairo_fill(c.cr());
    c.VerticalGradient(1, 1, w - 2, h - 2, {0.145, 0.15, 0.155}, {0.115, 0.12, 0.125}, 2);
    return;
  }
  throw std::runtime_error("no panel for " + name);
}

void PaintGraph(Canvas& c, const Q27Skins::SkinRow& plan, int) {
  const std::string name = plan.name;
  const double w = plan.width, h = plan.frameHeight;
  const double px = 2, py = 2, pw = w - 6, ph = h - 6;  // plot area; the frame takes 2 left/top, 4 right/bottom
  c.RoundRect(0, 0, w, h, 3);
  c.Colour(Palette::kEdgeDark);
  cairo_fill(c.cr());
  c.VerticalGradient(1, 1, w - 2, h - 2, {0.17, 0.175, 0.185}, {0.12, 0.125, 0.13}, 2);
  cairo_rectangle(c.cr(), px, py, pw, ph);
  c.Colour({0.045, 0.05, 0.055});
  cairo_fill(c.cr());
  const Rgb grid{0.55, 0.6, 0.65};
  if (name == "Container_Graph_Small") {
    // Frequency grid at 100 Hz, 1 kHz and 10 kHz; 0 dB.
    for (double x : {51.0, 101.0, 151.0}) c.Line(px + x + 0.5, py, px + x + 0.5, py + ph, grid, 1.0, 0.18);
    for (double f : {2, 3, 4, 5, 6, 7, 8, 9, 20, 30, 40, 50, 60, 70, 80, 90, 200, 300, 400, 500})
      c.Line(px + std::round(50 * std::log10(f * 10) - 49) + 0.5, py, px + std::round(50 * std::log10(f * 10) - 49) + 0.5,
             py + ph, grid, 1.0, 0.06);
    c.Line(px, py + 39.5, px + pw, py + 39.5, grid, 1.0, 0.3);
    return;
  }
  for (int i = 1; i < 8; ++i) c.Line(px + std::round(i * pw / 8) + 0.5, py, px + std::round(i * pw / 8) + 0.5, py + ph, grid, 1.0, 0.07);
  for (int i = 1; i < 4; ++i) c.Line(px, py + std::round(i * ph / 4) + 0.5, px + pw, py + std::round(i * ph / 4) + 0.5, grid, 1.0, 0.07);
  if (name == "Container_Graph_Large") c.Line(px, 53.5, px + pw, 53.5, grid, 1.0, 0.35);
  else c.Line(px, py + ph - 0.5, px + pw, py + ph - 0.5, grid, 1.0, 0.35);
}

}  // namespace SkinGen
