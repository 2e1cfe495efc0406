// Switches, tabs, fields, bars, indicators and selectors.
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/skingen/Paint.h"

namespace SkinGen {

namespace {

constexpr double kPi = 3.14159265358979;

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Colour scheme of a skin from its name: the blue and red browsers have their own tints.
enum class Scheme { Panel, Blue, Red };
Scheme SchemeOf(const std::string& name) {
  if (Contains(name, "Blue")) return Scheme::Blue;
  if (Contains(name, "Red")) return Scheme::Red;
  return Scheme::Panel;
}

Rgb Mix(const Rgb& a, const Rgb& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

const std::map<std::string, std::vector<std::string>>& TabLabels() {
  static const std::map<std::string, std::vector<std::string>> labels = {
      {"Tab_BlueBrowser_Browser", {"Browser", "Compact"}},
      {"Tab_Combi_Main", {"Play", "Tone Adj", "Timbre", "MIDI Filter", "Key/Vel", "Arp", "IFX", "MFX"}},
      {"Tab_Multi_Main", {"Play", "Tone Adj", "Track", "MIDI Filter", "Key/Vel", "Arp", "IFX", "MFX"}},
      {"Tab_Prog_Main", {"Play", "Basic", "Pitch", "LFOs", "Filter1", "Filter2", "Amp", "Arp", "IFX", "MFX"}},
      {"Tab_Global_Main_Q70", {"Setup", "System", "User Scale", "Category", "Drum Kit", "Arp Pattern"}},
      {"Tab_Global_Main_Q60", {"Setup", "System", "User Scale", "Category", "Drum Kit", "Arp Pattern", "Media"}},
      {"Tab_Low_Prog_Basic", {"Voice", "OSC1", "OSC2", "Vel Zone", "Riff"}},
      {"Tab_Low_Prog_Pitch", {"OSC1", "OSC1 LFO", "OSC2", "OSC2 LFO", "Pitch EG"}},
      {"Tab_Low_Prog_Filter", {"Trim/Reso", "Key/EG", "Filter Mod", "LFO", "Filter EG"}},
      {"Tab_Low_Prog_LFOs", {"OSC1 LFO1", "OSC1 LFO2", "OSC2 LFO1", "OSC2 LFO2"}},
      {"Tab_Low_Prog_Amp", {"OSC1 Pan", "OSC1 Mod", "Amp1 EG", "OSC2 Pan", "OSC2 Mod", "Amp2 EG"}},
      {"Tab_Low_InsertFX", {"Routing", "Effect"}},
      {"Tab_Low_MasterFX", {"Routing", "MFX1", "MFX2", "Master EQ"}},
      {"Tab_Low_Combi_Arp", {"Arp A", "Arp B", "Scan Zone", "Controls"}},
      {"Tab_RedBrowser_LoadProgram", {"Load Program"}},
      {"Tab_RedBrowser_LoadEffect", {"Load Effect"}},
      {"Tab_RedBrowser_LoadMultisample", {"Load Multisample"}},
      {"Tab_RedBrowser_LoadDrumSample", {"Load Drum Sample"}},
      {"Tab_RedBrowser_LoadDrumKit", {"Load Drum Kit"}},
      {"Tab_RedBrowser_LoadArpeggiator", {"Load Arpeggio"}},
      {"Tab_Write_Combi", {"Write Combination"}},
      {"Tab_Write_Prog", {"Write Program"}},
      {"Tab_Write_Multi", {"Write Multi"}},
      {"Tab_Rename_DrumKit", {"Rename Drum Kit"}},
      {"Tab_Rename_ArpPattern", {"Rename Arp Pattern"}},
  };
  return labels;
}

const Q27Skins::TabStripPlan& TabGeometry(const std::string& name) {
  for (const auto& t : Q27Skins::kTabStrips)
    if (name == t.name) return t;
  throw std::runtime_error("no tab geometry for " + name);
}

}  // namespace

void PaintTabs(Canvas& c, const Q27Skins::SkinRow& plan, int frame) {
  const std::string name = plan.name;
  const auto& geo = TabGeometry(name);
  const auto& labels = TabLabels().at(name);
  if (int(labels.size()) != geo.tabs || geo.Width() != plan.width)
    throw std::runtime_error("tab strip does not match its geometry: " + name);
  const bool selected = frame == 0;
  const Scheme scheme = SchemeOf(name);
  const bool modal = geo.tabs == 1 && !StartsWith(name, "Tab_BlueBrowser");
  const Rgb tint = StartsWith(name, "Tab_Write") || StartsWith(name, "Tab_Rename") || scheme == Scheme::Red
                       ? Palette::kRed
                       : scheme == Scheme::Blue ? Palette::kBlue : Palette::kAccent;
  const double h = plan.frameHeight;
  for (int j = 0; j < geo.tabs; ++j) {
    // The first tab's extra width is left as a margin, so every tab body has one width.
    const double x = geo.firstExtra + j * (geo.tabWidth + geo.gap);
    const double w = geo.tabWidth;
    // Tab body with rounded top corners.
    cairo_t* cr = c.cr();
    const Rgb top = selected ? Rgb{0.27, 0.28, 0.30} : Rgb{0.15, 0.155, 0.165};
    const Rgb bottom = selected ? Palette::kPage : Rgb{0.10, 0.105, 0.11};
    cairo_new_path(cr);
    const double r = 4;
    cairo_move_to(cr, x, h);
    cairo_line_to(cr, x, 2 + r);
    cairo_arc(cr, x + r, 2 + r, r, kPi, 1.5 * kPi);
    cairo_arc(cr, x + w - r, 2 + r, r, 1.5 * kPi, 2 * kPi);
    cairo_line_to(cr, x + w, h);
    cairo_close_path(cr);
    c.Colour(Palette::kEdgeDark);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x + 1, h);
    cairo_line_to(cr, x + 1, 3 + r);
    cairo_arc(cr, x + 1 + r, 3 + r, r, kPi, 1.5 * kPi);
    cairo_arc(cr, x + w - 1 - r, 3 + r, r, 1.5 * kPi, 2 * kPi);
    cairo_line_to(cr, x + w - 1, h);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 3, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    if (selected) {
      c.Line(x + 4, 3.5, x + w - 4, 3.5, tint, 2.0, 0.95);
    } else {
      c.Line(x, h - 0.5, x + w, h - 0.5, Palette::kEdgeDark, 1.0);
    }
    const Rgb text = selected ? Rgb{0.95, 0.96, 0.97} : Palette::kCaptionDim;
    c.Text(labels[j], modal ? Face::SansBold : Face::Condensed, modal ? 12.0 : 10.5, x + 3, 5, w - 6, h - 6, text);
  }
}

namespace {

struct ButtonLook {
  std::string caption;
  enum Kind { LampBelow, LampLeft, Pill, Push, TwoLamps } kind;
};

ButtonLook LookOf(const std::string& name) {
  if (StartsWith(name, "Switch_ModeSelect_")) return {name.substr(18), ButtonLook::LampBelow};
  if (name == "Switch_RTKnob_Select_Filter") return {"FILTER", ButtonLook::LampLeft};
  if (name == "Switch_RTKnob_Select_User") return {"USER", ButtonLook::LampLeft};
  if (name == "Switch_RTKnob_Select_Arp") return {"ARP", ButtonLook::LampLeft};
  if (name == "Switch_Oval") return {"", ButtonLook::Pill};
  if (name == "Switch_ON" || name == "Switch_SmallON") return {"ON", ButtonLook::LampLeft};
  if (name == "Switch_MFX1") return {"MFX1", ButtonLook::LampLeft};
  if (name == "Switch_MFX2") return {"MFX2", ButtonLook::LampLeft};
  if (name == "Switch_MasterEQ") return {"EQ", ButtonLook::LampLeft};
  if (name == "Switch_Return") return {"RTN", ButtonLook::LampLeft};
  if (name == "Switch_FilterType") return {"", ButtonLook::TwoLamps};
  if (Contains(name, "_OK")) return {"OK", ButtonLook::Push};
  if (Contains(name, "_Cancel")) return {"Cancel", ButtonLook::Push};
  if (name == "Switch_GlobalDump") return {"Dump", ButtonLook::Push};
  if (name == "Switch_Utility") return {"Utility", ButtonLook::Push};
  throw std::runtime_error("no look for " + name);
}

}  // namespace

void PaintButton(Canvas& c, const Q27Skins::SkinRow& plan, int frame) {
  const std::string name = plan.name;
  const ButtonLook look = LookOf(name);
  const double w = plan.width, h = plan.frameHeight;
  const bool on = frame == 1;
  const Scheme scheme = SchemeOf(name);
  switch (look.kind) {
    case ButtonLook::LampBelow: {
      c.Plate(1, 1, w - 2, h - 2, 3, {0.30, 0.31, 0.33}, {0.19, 0.195, 0.205});
      c.Text(look.caption, Face::CondensedBold, 9.5, 3, 3, w - 6, 12, on ? Rgb{1, 1, 1} : Palette::kCaption);
      // A lamp bar under the caption.
      c.RoundRect(9, h - 10, w - 18, 4, 2);
      c.Colour(Palette::kEdgeDark);
      cairo_fill(c.cr());
      c.RoundRect(10, h - 9, w - 20, 2, 1);
      c.Colour(on ? Palette::kAccent : Palette::kAccentDim);
      cairo_fill(c.cr());
      if (on) {
        c.RoundRect(7, h - 12, w - 14, 8, 4);
        c.Colour(Palette::kAccent, 0.18);
        cairo_fill(c.cr());
      }
      break;
    }
    case ButtonLook::LampLeft: {
      c.Plate(0.5, 0.5, w - 1, h - 1, std::min(3.0, h / 4), {0.28, 0.29, 0.31}, {0.18, 0.185, 0.195});
      const double r = std::max(1.8, std::min(3.0, h / 6));
      c.Lamp(4 + r, h / 2, r, on);
      const double tx = 6 + 2 * r;
      c.Text(look.caption, Face::CondensedBold, h >= 20 ? 10 : 8.5, tx, 0, w - tx - 2, h,
             on ? Rgb{1, 1, 1} : Palette::kCaption);
      break;
    }
    case ButtonLook::Pill: {
      c.RoundRect(1, 2, w - 2, h - 4, (h - 4) / 2);
      c.Colour(Palette::kEdgeDark);
      cairo_fill(c.cr());
      c.VerticalGradient(2, 3, w - 4, h - 6, on ? Rgb{0.40, 0.41, 0.43} : Rgb{0.31, 0.32, 0.34},
                         on ? Rgb{0.24, 0.25, 0.26} : Rgb{0.17, 0.175, 0.185}, (h - 6) / 2);
      c.Triangle(w / 2 + 1, h / 2, 7, 3, on ? Palette::kAccent : Palette::kCaption);
      break;
    }
    case ButtonLook::TwoLamps: {
      c.Plate(0.5, 0.5, w - 1, h - 1, 3, {0.24, 0.25, 0.27}, {0.16, 0.165, 0.175});
      const char* rows[2] = {"LPF+RESO", "LPF+HPF"};
      for (int i = 0; i < 2; ++i) {
        const double cy = 10.5 + i * 19;
        c.Lamp(7, cy, 2.5, frame == i);
        c.Text(rows[i], Face::Condensed, 9, 12, cy - 6, w - 14, 12, frame == i ? Rgb{1, 1, 1} : Palette::kCaptionDim,
               Align::Left);
      }
      break;
    }
    case ButtonLook::Push: {
      Rgb top{0.32, 0.33, 0.35}, bottom{0.20, 0.205, 0.215}, text = Palette::kCaption;
      if (scheme == Scheme::Blue) top = Mix(Palette::kBlue, {0, 0, 0}, 0.25), bottom = Mix(Palette::kBlue, {0, 0, 0}, 0.6);
      if (scheme == Scheme::Red) top = Mix(Palette::kRed, {0, 0, 0}, 0.35), bottom = Mix(Palette::kRed, {0, 0, 0}, 0.7);
      if (on) std::swap(top, bottom), text = {1, 1, 1};
      c.Plate(0.5, 0.5, w - 1, h - 1, 4, top, bottom);
      c.Text(look.caption, Face::SansBold, h >= 28 ? 11.5 : 10.5, 4, on ? 1 : 0, w - 8, h, text);
      break;
    }
  }
}

void PaintTextSwitch(Canvas& c, const Q27Skins::SkinRow& plan, int frame) {
  const double w = plan.width, h = plan.frameHeight;
  const bool on = frame == 1;
  if (SchemeOf(plan.name) == Scheme::Blue) {
    // Light faces for black text.
    const Rgb top = on ? Rgb{0.80, 0.86, 0.98} : Rgb{0.62, 0.69, 0.86};
    const Rgb bottom = on ? Rgb{0.66, 0.74, 0.94} : Rgb{0.48, 0.55, 0.74};
    c.Plate(0.5, 0.5, w - 1, h - 1, 3, top, bottom);
    return;
  }
  // The main window's category and bank displays: a dark glass for blue text.
  c.Recess(0, 0, w, h, 3, on ? Rgb{0.10, 0.12, 0.19} : Rgb{0.055, 0.06, 0.085});
}

void PaintCheckBox(Canvas& c, const Q27Skins::SkinRow& plan, int frame) {
  const double s = plan.width;
  const bool on = frame == 1;
  if (s < 10) {
    c.RoundRect(0.5, 0.5, s - 1.5, s - 1.5, 1);
    c.Colour(Palette::kEdgeDark);
    cairo_fill(c.cr());
    c.RoundRect(1.5, 1.5, s - 3.5, s - 3.5, 0.5);
    c.Colour(on ? Palette::kAccent : Rgb{0.22, 0.23, 0.24});
    cairo_fill(c.cr());
    return;
  }
  c.Recess(0, 0, s, s, 2);
  if (on) {
    cairo_t* cr = c.cr();
    cairo_move_to(cr, 3, s / 2);
    cairo_line_to(cr, s / 2 - 0.5, s - 4);
    cairo_line_to(cr, s - 3, 3);
    cairo_set_line_width(cr, 2.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    c.Colour(Palette::kAccent);
    cairo_stroke(cr);
  }
}

void PaintArpShape(Canvas& c, const Q27Skins::SkinRow& plan, int frame) {
  const std::string name = plan.name;
  const bool on = frame == 1;
  const bool solid = Contains(name, "Solid");
  const bool circle = Contains(name, "Circle");
  const double s = plan.width - 1;  // a gap column and row keeps the grid readable
  cairo_t* cr = c.cr();
  if (circle)
    cairo_arc(cr, s / 2, s / 2, s / 2 - 0.5, 0, 2 * kPi);
  else
    cairo_rectangle(cr, 0.5, 0.5, s - 1, s - 1);
  const Rgb colour = on ? Palette::kRed : Rgb{0.30, 0.31, 0.33};
  c.Colour(colour);
  if (solid) {
    cairo_fill(cr);
  } else {
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
  }
}

void PaintSlideSwitch(Canvas& c, const Q27Skins::SkinRow& plan, int frame) {
  const std::string name = plan.name;
  const double w = plan.width, h = plan.frameHeight;
  const bool disabled = Contains(name, "_Disable");
  if (name == "Switch_OscillatorMode") {
    // Vertical: frame 2 has the thumb at the top (Single), frame 0 at the bottom (Drums).
    const char* labels[3] = {"Single", "Double", "Drums"};
    c.Recess(4, 3, 12, h - 6, 5);
    for (int i = 0; i < 3; ++i) {
      const double cy = 11 + i * (h - 22) / 2;
      const bool active = frame == 2 - i;
      c.Line(17, cy, 21, cy, Palette::kCaptionDim, 1.0);
      c.Text(labels[i], Face::Condensed, 9.5, 22, cy - 6, w - 22, 12, active ? Rgb{1, 1, 1} : Palette::kCaptionDim,
             Align::Left);
      if (active) c.Plate(2, cy - 6, 16, 12, 3, {0.55, 0.56, 0.58}, {0.30, 0.31, 0.33});
      if (active) c.Line(5, cy, 15, cy, Palette::kAccent, 2.0);
    }
    return;
  }
  // Horizontal: frame 1 has the thumb on the left.
  const char* left = name == "Switch_AB" ? "A" : "1-8";
  const char* right = name == "Switch_AB" ? "B" : "9-16";
  const double trackX = w * 0.30, trackW = w * 0.40;
  c.Recess(trackX, 3, trackW, h - 6, (h - 6) / 2);
  const bool thumbLeft = frame == 1 && !disabled;
  const Rgb dim = Palette::kCaptionDim;
  c.Text(left, Face::CondensedBold, 9, 0, 0, trackX - 1, h, thumbLeft ? Rgb{1, 1, 1} : dim, Align::Centre,
         disabled ? 0.45 : 1.0);
  c.Text(right, Face::CondensedBold, 9, trackX + trackW + 1, 0, w - trackX - trackW - 1, h,
         !thumbLeft && !disabled ? Rgb{1, 1, 1} : dim, Align::Centre, disabled ? 0.45 : 1.0);
  if (!disabled) {
    const double tx = thumbLeft ? trackX : trackX + trackW / 2;
    c.Plate(tx, 1, trackW / 2, h - 2, 3, {0.55, 0.56, 0.58}, {0.30, 0.31, 0.33});
    c.Line(tx + trackW / 4, 4, tx + trackW / 4, h - 4, Palette::kAccent, 1.5);
  }
}

void PaintArrow(Canvas& c, const Q27Skins::SkinRow& plan, int) {
  const double w = plan.width, h = plan.frameHeight;
  const bool up = std::string(plan.name) == "Switch_Arrow_Up";
  c.Plate(0.5, 0.5, w - 1, h - 1, 2, {0.30, 0.31, 0.33}, {0.19, 0.195, 0.205});
  c.Triangle(w / 2, h / 2, 8, up ? 0 : 1, Palette::kCaption);
}

void PaintLogo(Canvas& c, const Q27Skins::SkinRow& plan, int frame) {
  const std::string name = plan.name;
  const double w = plan.width, h = plan.frameHeight;
  const double a = frame == 1 ? 0.35 : 1.0;  // frame 1: no instrument connected
  if (name == "Image_Logo_ZOLT") {
    c.Text("ZOLT", Face::SansBold, 19, 0, 0, w, h, {0.90, 0.91, 0.93}, Align::Centre, a);
    c.Line(6, h - 4.5, w - 6, h - 4.5, Palette::kAccent, 1.5, a);
    return;
  }
  c.Text("Q70", Face::SansBold, 14, 0, 0, 34, h, Palette::kAccent, Align::Left, a);
  c.Text("EDITOR", Face::Condensed, 11, 34, 1, w - 34, h, {0.85, 0.86, 0.88}, Align::Left, a);
  if (frame == 1) c.Lamp(w - 4, 4, 2, true, Palette::kRed);
}

void PaintDropdown(Canvas& c, const Q27Skins::SkinRow& plan, int frame) {
  const std::string name = plan.name;
  const double w = plan.width, h = plan.frameHeight;
  const Scheme scheme = SchemeOf(name);
  const bool lcd = Contains(name, "LCD");
  const double arrowW = lcd ? std::min(14.0, h) : std::min(10.0, h);
  if (lcd) {
    c.Lcd(0, 0, w, h, 2);
  } else {
    Rgb face = {0.07, 0.075, 0.085};
    if (scheme == Scheme::Blue) face = Palette::kBlueDeep;
    if (scheme == Scheme::Red) face = Palette::kRedDeep;
    if (frame == 1) face = Mix(face, {1, 1, 1}, 0.1);
    c.Recess(0, 0, w, h, 2, face);
  }
  // The arrow button at the right.
  const Rgb tint = scheme == Scheme::Blue ? Palette::kBlue : scheme == Scheme::Red ? Palette::kRed : Palette::kCaption;
  c.Line(w - arrowW - 0.5, 2, w - arrowW - 0.5, h - 2, Palette::kEdgeDark, 1.0);
  c.Triangle(w - arrowW / 2 - 0.5, h / 2, std::min(7.0, arrowW - 3), 1, tint);
}

void PaintEditText(Canvas& c, const Q27Skins::SkinRow& plan, int) {
  c.Recess(0, 0, plan.width, plan.frameHeight, 2, {0.05, 0.055, 0.065});
}

void PaintValueBarBack(Canvas& c, const Q27Skins::SkinRow& plan, int) {
  const std::string name = plan.name;
  const double w = plan.width, h = plan.frameHeight;
  if (StartsWith(name, "HorizontalValueBarBack_")) {
    // Trough at (2, 2), 63 wide; the value text from x 71.
    c.Recess(0, 0, 68, h, 2);
    c.Recess(69, 0, w - 69, h, 2, {0.05, 0.055, 0.065});
    return;
  }
  if (name == "HorizontalValueBar_ArpLength_Back") {
    c.Outlined(0, 0, w, h, 1, {0.09, 0.095, 0.10});
    for (int step = 1; step < 48; ++step)
      c.Line(1 + step * 7 - 0.5, 1, 1 + step * 7 - 0.5, h - 1, {1, 1, 1}, 1.0, step % 4 == 0 ? 0.12 : 0.05);
    return;
  }
  if (name == "ZoneSlopeBarBack") {
    c.Outlined(0, 0, w, h, 2, {0.10, 0.105, 0.115});
    // Octave ticks over the key area at x 8.
    for (int octave = 0; octave <= 10; ++octave) {
      const double x = 8 + octave * 49 + 0.5;
      c.Line(x, 1, x, h - 1, {1, 1, 1}, 1.0, 0.10);
    }
    return;
  }
  // Vertical backs: the bar lives at (2, 2), four pixels narrower and lower.
  c.Recess(0, 0, w, h, 2);
  for (double y = 2 + (h - 4) / 4; y < h - 3; y += (h - 4) / 4) c.Line(2, std::round(y) + 0.5, w - 2, std::round(y) + 0.5, {1, 1, 1}, 1.0, 0.06);
}

void PaintValueBar(Canvas& c, const Q27Skins::SkinRow& plan, int) {
  const double w = plan.width, h = plan.frameHeight;
  // Horizontal bars are drawn from the value's own column, vertical ones always from the
  // top: so the shading runs across the bar, never along it.
  const bool horizontal = h < w;
  cairo_pattern_t* p = horizontal ? cairo_pattern_create_linear(0, 0, 0, h) : cairo_pattern_create_linear(0, 0, w, 0);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.70, 0.35, 0.05);
  cairo_pattern_add_color_stop_rgb(p, 0.4, 1.0, 0.72, 0.35);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.75, 0.38, 0.06);
  cairo_rectangle(c.cr(), 0, 0, w, h);
  cairo_set_source(c.cr(), p);
  cairo_fill(c.cr());
  cairo_pattern_destroy(p);
}

void PaintZoneBar(Canvas& c, const Q27Skins::SkinRow& plan, int) {
  const double w = plan.width, h = plan.frameHeight;
  const bool slope = std::string(plan.name) == "SlopeBar";
  const Rgb top = slope ? Rgb{0.95, 0.96, 0.98} : Rgb{0.55, 0.70, 0.92};
  const Rgb bottom = slope ? Rgb{0.70, 0.72, 0.76} : Rgb{0.30, 0.45, 0.72};
  c.VerticalGradient(0, 0, w, h, top, bottom);
}

void PaintMidiIndicator(Canvas& c, const Q27Skins::SkinRow& plan, int frame) {
  const std::string name = plan.name;
  const double w = plan.width, h = plan.frameHeight;
  const std::string number = std::to_string(std::stoi(name.substr(16, 2)));
  const bool wide = Contains(name, "Sw");
  const double glow = frame >= 1 && frame <= 4 ? frame / 4.0 : 0.0;
  const bool disabled = frame == 5;
  c.RoundRect(0.5, 0.5, w - 1, h - 1, 2);
  c.Colour(Palette::kEdgeDark);
  cairo_fill(c.cr());
  const Rgb lit{0.35, 1.0, 0.45};
  const Rgb off{0.08, 0.10, 0.09};
  c.RoundRect(1.5, 1.5, w - 3, h - 3, 1.5);
  c.Colour(disabled ? Rgb{0.06, 0.06, 0.065} : Mix(off, lit, glow * 0.85));
  cairo_fill(c.cr());
  const Rgb text = disabled ? Rgb{0.22, 0.22, 0.23} : glow > 0.5 ? Rgb{0.02, 0.10, 0.03} : Mix(Palette::kCaptionDim, {1, 1, 1}, glow);
  if (wide) {
    c.Lamp(6, h / 2, 2.2, glow > 0, lit);
    c.Text(number, Face::CondensedBold, 9.5, 10, 0, w - 11, h, text);
  } else {
    c.Text(number, Face::CondensedBold, number.size() > 1 ? 8.5 : 9.5, 1, 0, w - 2, h, text);
  }
}

void PaintSelector(Canvas& c, const Q27Skins::SkinRow& plan, int) {
  c.Lcd(0, 0, plan.width, plan.frameHeight, 3);
}

void PaintScrollBar(Canvas& c, const Q27Skins::SkinRow& plan, int frame) {
  const std::string name = plan.name;
  const double s = plan.width;
  const bool horizontal = Contains(name, "Horizontal");
  const bool pressed = frame % 2 == 1;
  const bool increment = frame >= 2;
  const Rgb tint = SchemeOf(name) == Scheme::Red ? Palette::kRed : Palette::kBlue;
  Rgb top = Mix(tint, {0, 0, 0}, 0.45), bottom = Mix(tint, {0, 0, 0}, 0.75);
  if (pressed) std::swap(top, bottom);
  c.Plate(0.5, 0.5, s - 1, plan.frameHeight - 1, 2, top, bottom);
  const int direction = horizontal ? (increment ? 3 : 2) : (increment ? 1 : 0);
  c.Triangle(s / 2, plan.frameHeight / 2.0 + (pressed ? 0.5 : 0), 8, direction, {0.92, 0.93, 0.95});
}

}  // namespace SkinGen
