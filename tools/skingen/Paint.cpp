#include "tools/skingen/Paint.h"

#include <stdexcept>
#include <string>

#include "tools/skingen/GlyphStrips.h"

namespace SkinGen {

using Q27Skins::Family;

Image PaintSkin(const Q27Skins::SkinRow& plan) {
  if (plan.family == Family::Font) {
    for (const auto& font : Q27Skins::kFonts)
      if (std::string(font.name) == plan.name) return RenderFontStrip(font);
    throw std::runtime_error(std::string("no metrics for font ") + plan.name);
  }
  if (plan.family == Family::FixedFont) return RenderFixedStrip();

  void (*paint)(Canvas&, const Q27Skins::SkinRow&, int) = nullptr;
  switch (plan.family) {
    case Family::Background: paint = PaintBackground; break;
    case Family::Tabs: paint = PaintTabs; break;
    case Family::Button: paint = PaintButton; break;
    case Family::CheckBox: paint = PaintCheckBox; break;
    case Family::ArpShape: paint = PaintArpShape; break;
    case Family::SlideSwitch: paint = PaintSlideSwitch; break;
    case Family::TextSwitch: paint = PaintTextSwitch; break;
    case Family::Arrow: paint = PaintArrow; break;
    case Family::Logo: paint = PaintLogo; break;
    case Family::Dropdown: paint = PaintDropdown; break;
    case Family::EditText: paint = PaintEditText; break;
    case Family::ValueBarBack: paint = PaintValueBarBack; break;
    case Family::ValueBar: paint = PaintValueBar; break;
    case Family::ZoneBar: paint = PaintZoneBar; break;
    case Family::Knob: paint = PaintKnob; break;
    case Family::Wheel: paint = PaintWheel; break;
    case Family::Keyboard: paint = PaintKeyboard; break;
    case Family::MidiIndicator: paint = PaintMidiIndicator; break;
    case Family::Selector: paint = PaintSelector; break;
    case Family::ScrollBar: paint = PaintScrollBar; break;
    case Family::Graph: paint = PaintGraph; break;
    case Family::PointName: paint = PaintPointName; break;
    case Family::Container: paint = PaintContainer; break;
    case Family::Image: paint = PaintImage; break;
    case Family::Font:
    case Family::FixedFont: break;
  }
  Canvas canvas(plan.width, plan.Height());
  for (int f = 0; f < plan.frames; ++f) {
    cairo_save(canvas.cr());
    cairo_translate(canvas.cr(), 0, f * plan.frameHeight);
    cairo_rectangle(canvas.cr(), 0, 0, plan.width, plan.frameHeight);
    cairo_clip(canvas.cr());
    paint(canvas, plan, f);
    cairo_restore(canvas.cr());
  }
  // Edit fields and value bars erase their rectangle before drawing this art over it, and
  // nothing of the page lies beneath: soft edges would show through to whatever layer is
  // below the page. They sit on the panels, so the panel's shade fills in behind.
  if (plan.family == Family::EditText || plan.family == Family::ValueBarBack) {
    cairo_save(canvas.cr());
    cairo_set_operator(canvas.cr(), CAIRO_OPERATOR_DEST_OVER);
    canvas.Colour(Palette::kPanelBottom);
    cairo_paint(canvas.cr());
    cairo_restore(canvas.cr());
  }
  return canvas.Take();
}

}  // namespace SkinGen
