// Knobs, the wheel, the keyboards and the small pictures.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "resources/KeyboardGeometry.h"
#include "tools/skingen/Paint.h"

namespace SkinGen {

namespace {

constexpr double kPi = 3.14159265358979;

// Our pictures take angles counter-clockwise with y up; Cairo goes clockwise on screen.
double Screen(double mathAngle) { return -mathAngle; }

void Ring(Canvas& c, double cx, double cy, double r, double width, double from, double to, const Rgb& colour,
          double alpha = 1.0) {
  cairo_t* cr = c.cr();
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, Screen(from), Screen(to));
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  c.Colour(colour, alpha);
  cairo_stroke(cr);
}

void KnobCap(Canvas& c, double cx, double cy, double r) {
  cairo_t* cr = c.cr();
  cairo_arc(cr, cx, cy + 1, r + 1, 0, 2 * kPi);
  c.Colour({0, 0, 0}, 0.55);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  c.Colour(Palette::kEdgeDark);
  cairo_fill(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(cx, cy - r, cx, cy + r);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.36, 0.37, 0.39);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.13, 0.135, 0.14);
  cairo_arc(cr, cx, cy, r - 1, 0, 2 * kPi);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_pattern_t* top = cairo_pattern_create_radial(cx, cy - r * 0.4, 0, cx, cy, r - 2);
  cairo_pattern_add_color_stop_rgba(top, 0, 1, 1, 1, 0.10);
  cairo_pattern_add_color_stop_rgba(top, 1, 1, 1, 1, 0.0);
  cairo_arc(cr, cx, cy, r - 3, 0, 2 * kPi);
  cairo_set_source(cr, top);
  cairo_fill(cr);
  cairo_pattern_destroy(top);
}

}  // namespace

void PaintKnob(Canvas& c, const Q27Skins::SkinRow& plan, int frame) {
  const std::string name = plan.name;
  if (name == "Knob_RealTimeKnob") {
    const double cx = plan.width / 2.0, cy = plan.frameHeight / 2.0;
    const double start = 4.29351, range = 5.445427;
    const double angle = start - range * frame / 126.0;
    Ring(c, cx, cy, 18, 3, start, start - range, {0.05, 0.05, 0.055});
    Ring(c, cx, cy, 18, 2, start, start - range, Palette::kAccentDim);
    if (frame > 0) Ring(c, cx, cy, 18, 2, start, angle, Palette::kAccent);
    KnobCap(c, cx, cy, 13.5);
    const double ca = std::cos(angle), sa = -std::sin(angle);
    c.Line(cx + ca * 5, cy + sa * 5, cx + ca * 11.5, cy + sa * 11.5, {0.97, 0.97, 0.98}, 2.0);
    return;
  }
  // The meter pair: centre (17.5, 18), radius 17, sweeping 4.00553 down to -0.8203 rad.
  const double cx = 17.5, cy = 18.0, from = 4.00553, to = -0.8203;
  if (name == "Knob_Meter") {
    Ring(c, cx, cy, 15.25, 3.5, from, to, Palette::kAccent);
    Ring(c, cx, cy, 16.5, 1.0, from, to, {1.0, 0.85, 0.6}, 0.6);
    return;
  }
  Ring(c, cx, cy, 15.25, 4.5, from, to, Palette::kEdgeDark);
  Ring(c, cx, cy, 15.25, 3.5, from, to, Palette::kAccentDim);
  KnobCap(c, cx, cy, 12);
}

void PaintWheel(Canvas& c, const Q27Skins::SkinRow& plan, int frame) {
  const double w = plan.width, h = plan.frameHeight;
  c.Recess(0, 0, w, h, 3);
  cairo_t* cr = c.cr();
  // The wheel's face: a cylinder lit from the front.
  const double x = 3, fw = w - 6, top = 3, fh = h - 6;
  cairo_pattern_t* p = cairo_pattern_create_linear(0, top, 0, top + fh);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.06, 0.06, 0.065);
  cairo_pattern_add_color_stop_rgb(p, 0.5, 0.30, 0.31, 0.33);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.06, 0.06, 0.065);
  cairo_rectangle(cr, x, top, fw, fh);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // Ridges and the centre mark turn with the value; frame 64 is the rest position.
  const double turn = (frame - 64) / 64.0 * 1.1;  // radians
  const double radius = fh / 2;
  for (int i = -12; i <= 12; ++i) {
    const double a = i * 0.17 + turn;
    if (std::fabs(a) >= kPi / 2) continue;
    const double y = top + radius - std::sin(a) * radius;
    c.Line(x, std::round(y) + 0.5, x + fw, std::round(y) + 0.5, {0, 0, 0}, 1.0, 0.35 * std::cos(a));
  }
  if (std::fabs(turn) < kPi / 2) {
    const double y = top + radius - std::sin(turn) * radius;  // higher values turn it up
    c.Line(x, y, x + fw, y, {0.95, 0.95, 0.96}, 2.0, std::cos(turn));
  }
}

void PaintKeyboard(Canvas& c, const Q27Skins::SkinRow& plan, int frame) {
  using namespace Q27Skins;
  const double h = plan.frameHeight;
  cairo_t* cr = c.cr();
  cairo_rectangle(cr, 0, 0, plan.width, h);
  c.Colour({0.05, 0.05, 0.055});
  cairo_fill(cr);
  for (int pass = 0; pass < 2; ++pass) {
    for (int note = kKeyboardLowestNote; note < kKeyboardLowestNote + kKeyboardKeys; ++note) {
      const bool black = IsBlackKey(note);
      if (black != (pass == 1)) continue;
      const KeySpan span = KeyColumns(note);
      const bool pressed = KeyPressedInFrame(note, frame);
      const double x = span.left, w = span.right - span.left;
      if (!black) {
        const Rgb top = pressed ? Rgb{0.80, 0.74, 0.66} : Rgb{0.97, 0.97, 0.96};
        const Rgb bottom = pressed ? Rgb{0.93, 0.80, 0.62} : Rgb{0.84, 0.84, 0.83};
        c.VerticalGradient(x + 0.5, 0, w - 1, h - 1, top, bottom, 0);
        c.Line(x + 0.5, 0, x + 0.5, h, {0.25, 0.25, 0.26}, 1.0, 0.8);
        if (!pressed) c.Line(x + 1, h - 2.5, x + w - 1, h - 2.5, {1, 1, 1}, 1.0, 0.6);
        if (pressed) c.Line(x + 1, h - 4, x + w - 1, h - 4, Palette::kAccent, 2.0, 0.9);
      } else {
        const double bh = kBlackKeyHeight;
        c.RoundRect(x, -2, w, bh + 2, 1.5);
        c.Colour({0.02, 0.02, 0.02});
        cairo_fill(cr);
        const Rgb top = pressed ? Rgb{0.22, 0.20, 0.18} : Rgb{0.16, 0.16, 0.17};
        const Rgb bottom = pressed ? Rgb{0.40, 0.30, 0.20} : Rgb{0.28, 0.28, 0.30};
        c.VerticalGradient(x + 1, 0, w - 2, bh - (pressed ? 2 : 4), top, bottom, 1);
        if (pressed) c.Line(x + 1.5, bh - 4, x + w - 1.5, bh - 4, Palette::kAccent, 1.5, 0.9);
      }
    }
  }
  // The felt strip along the top.
  cairo_rectangle(cr, 0, 0, plan.width, 2);
  c.Colour({0.35, 0.08, 0.06});
  cairo_fill(cr);
}

void PaintPointName(Canvas& c, const Q27Skins::SkinRow& plan, int frame) {
  // 3 x 5 pixel figures: the envelope's points 1 to 6, the filter's A and B.
  static const char* const kDigits[6][5] = {
      {".#.", "##.", ".#.", ".#.", "###"}, {"##.", "..#", ".#.", "#..", "###"}, {"##.", "..#", ".#.", "..#", "##."},
      {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "##.", "..#", "##."}, {".##", "#..", "###", "#.#", "###"}};
  static const char* const kLetters[2][5] = {{".#.", "#.#", "###", "#.#", "#.#"}, {"##.", "#.#", "##.", "#.#", "##."}};
  const bool filter = std::string(plan.name) == "PointNameFilter";
  const char* const* rows = filter ? kLetters[frame % 2] : kDigits[frame % 6];
  cairo_t* cr = c.cr();
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 3; ++x)
      if (rows[y][x] == '#') cairo_rectangle(cr, x, y, 1, 1);
  c.Colour({1, 1, 1});
  cairo_fill(cr);
}

namespace {

void PaintMiniKeyboard(Canvas& c, double w, double h) {
  // Notes 0 to 127 with seven pixels per white key, 49 per octave.
  cairo_t* cr = c.cr();
  cairo_rectangle(cr, 0, 0, w, h);
  c.Colour({0.92, 0.92, 0.91});
  cairo_fill(cr);
  for (int i = 0; i <= 75; ++i) c.Line(i * 7 + 0.5, 0, i * 7 + 0.5, h, {0.25, 0.25, 0.27}, 1.0);
  static const int kBlackCentres[5] = {8, 15, 29, 36, 43};
  for (int octave = 0; octave < 11; ++octave) {
    for (int k = 0; k < 5; ++k) {
      const int note = octave * 12 + (k < 2 ? 1 + 2 * k : 6 + 2 * (k - 2));
      if (note > 127) continue;
      const double x = octave * 49 + kBlackCentres[k] - 2;
      cairo_rectangle(cr, x, 0, 5, h * 0.6);
      c.Colour({0.08, 0.08, 0.09});
      cairo_fill(cr);
    }
    // C of every octave gets a faint mark so groups can be counted.
    if (octave * 49 < w) c.Line(octave * 49 + 1, h - 2.5, octave * 49 + 6, h - 2.5, Palette::kAccent, 1.0, 0.8);
  }
  cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
  c.Colour({0.2, 0.2, 0.22});
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void PaintVelocityScale(Canvas& c, double w, double h) {
  cairo_t* cr = c.cr();
  // A wedge growing with velocity, with a tick every 16 steps.
  cairo_move_to(cr, 0, h - 7);
  cairo_line_to(cr, w, h - 7);
  cairo_line_to(cr, w, 2);
  cairo_close_path(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
  cairo_pattern_add_color_stop_rgba(p, 0, Palette::kAccent.r, Palette::kAccent.g, Palette::kAccent.b, 0.15);
  cairo_pattern_add_color_stop_rgba(p, 1, Palette::kAccent.r, Palette::kAccent.g, Palette::kAccent.b, 0.85);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  for (int v = 0; v <= 128; v += 16) {
    const double x = std::min(w - 0.5, v * w / 128.0 + 0.5);
    c.Line(x, h - 7, x, h - 4, Palette::kCaptionDim, 1.0);
  }
  c.Text("1", Face::Condensed, 8, 2, h - 6, 20, 6, Palette::kCaptionDim, Align::Left);
  c.Text("127", Face::Condensed, 8, w - 22, h - 6, 20, 6, Palette::kCaptionDim, Align::Right);
}

void PaintAbout(Canvas& c, double w, double h) {
  cairo_t* cr = c.cr();
  c.VerticalGradient(0, 0, w, h, {0.17, 0.18, 0.19}, {0.06, 0.065, 0.07});
  cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
  c.Colour(Palette::kEdgeLight, 0.6);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // A sweep of waveforms behind the title.
  for (int k = 0; k < 5; ++k) {
    cairo_move_to(cr, 0, 150);
    for (int x = 0; x <= int(w); x += 2) {
      const double t = x / w;
      const double y = 150 + std::sin(t * kPi * (3 + k)) * (40 - k * 6) * std::sin(t * kPi);
      cairo_line_to(cr, x, y);
    }
    c.Colour(Palette::kAccent, 0.10 + 0.05 * k);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
  }
  c.Text("Q70", Face::SansBold, 96, 40, 60, 240, 110, Palette::kAccent, Align::Left);
  c.Text("EDITOR", Face::Sans, 30, 262, 102, 200, 40, {0.92, 0.93, 0.95}, Align::Left);
  c.Text("Sound editor for the Q70 and Q60 synthesizers", Face::Sans, 13, 40, 200, 420, 20, Palette::kCaption,
         Align::Left);
  c.Line(40, 235.5, w - 40, 235.5, Palette::kEdgeLight, 1.0, 0.5);
  c.Text("VST plug-in  \xC2\xB7  RTAS module  \xC2\xB7  standalone", Face::Condensed, 11, 40, 245, 420, 16,
         Palette::kCaptionDim, Align::Left);
  // The version is written at (292, 322), 200 x 13, right-aligned: leave it plain.
  c.Text("ZOLT", Face::SansBold, 15, 40, 318, 100, 20, {0.85, 0.86, 0.88}, Align::Left);
}

}  // namespace

void PaintImage(Canvas& c, const Q27Skins::SkinRow& plan, int) {
  const std::string name = plan.name;
  const double w = plan.width, h = plan.frameHeight;
  if (name == "Image_About") return PaintAbout(c, w, h);
  if (name == "Image_Keyboard") return PaintMiniKeyboard(c, w, h);
  if (name == "Image_VelocityScale") return PaintVelocityScale(c, w, h);
  if (name == "Image_RedArrow_Down") return c.Triangle(w / 2, h / 2, w, 1, {1.0, 0.12, 0.10});
  if (name == "Image_RedArrow_Up_W6") return c.Triangle(w / 2, h / 2 + 1, w, 0, {1.0, 0.12, 0.10});
  if (name == "Image_MFX_Routing_MFX1ToMFX2" || name == "Image_MFX_Routing_MFX2ToMFX1") {
    const bool down = name == "Image_MFX_Routing_MFX1ToMFX2";
    c.Line(w / 2, down ? 0 : 5, w / 2, down ? h - 5 : h, Palette::kAccent, 2.0);
    c.Triangle(w / 2, down ? h - 3.5 : 3.5, w, down ? 1 : 0, Palette::kAccent);
    return;
  }
  throw std::runtime_error("no picture for " + name);
}

}  // namespace SkinGen
